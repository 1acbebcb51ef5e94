/*
 * Checks the two text cleaners: PrintableText turns control characters into visible escapes and
 * leaves printable text, UTF-8 included, as it is. TerminalText also splits a message at carriage
 * returns into lines, trims the spaces around each line and escapes what remains.
 */
#include "cli/PrintableText.h"
#include "cli/TerminalHost.h"

#include <gtest/gtest.h>

namespace {

struct PrintableCase {
    const char *name;
    std::string text;
    std::string printed;
};

const PrintableCase kPrintable[] = {
    {"plain text stays", "clip 01.avi", "clip 01.avi"},
    {"UTF-8 stays", "vid\xc3\xa9o \xe2\x82\xac.avi", "vid\xc3\xa9o \xe2\x82\xac.avi"},
    {"line breaks and tabs by name", "a\nb\rc\td", "a\\nb\\rc\\td"},
    {"a terminal command", "\x1b[2Jclear", "\\x1b[2Jclear"},
    {"other first-set controls and DEL", std::string("\x01\x07\x00\x7f", 4),
     "\\x01\\x07\\x00\\x7f"},
    {"the second set, as UTF-8 encodes it",
     "a\xc2\x9b"
     "31mb\xc2\x85",
     "a\\u009b31mb\\u0085"},
    {"printable Latin-1 letters in UTF-8 stay", "\xc2\xa0\xc2\xbf", "\xc2\xa0\xc2\xbf"},
    {"backslashes stay", "C:\\x1b", "C:\\x1b"},
};

TEST(PrintableText, EscapesControlCharactersOnly) {
    for (const PrintableCase &c : kPrintable) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PrintableText(c.text), c.printed);
        // Feeding each expected output back in must leave it unchanged, so no expected string may
        // hold a control character, and a typed backslash sequence such as "\\x1b" is never
        // escaped again.
        EXPECT_EQ(PrintableText(c.printed), c.printed) << "escaping twice changes nothing";
    }
}

TEST(TerminalText, BreaksLinesAtTheProgramsSeparatorAndEscapesTheRest) {
    EXPECT_EQ(TerminalText("          Error! no picture could be written!\rcannot create "
                           "/out/a\nb.jpg  \r   more"),
              "Error! no picture could be written!\ncannot create /out/a\\nb.jpg\nmore");
}

} // namespace
