/*
 * Each table row pairs raw input bytes with the exact JSON literal JsonString must produce, quotes
 * included. The second test writes every row into one JSON array and has Python parse it strictly.
 * Python prints each string's code points in hex, one line per string, and the test checks a few
 * of those lines and the line count.
 */
#include "export/JsonText.h"

#include "export/writers/WriterTestSupport.h"

#include <algorithm>
#include <fstream>

using namespace writer_test;

namespace {

struct JsonCase {
    const char *name;
    std::string text;
    std::string literal;
};

const JsonCase kCases[] = {
    {"plain text", "clip.mp4", "\"clip.mp4\""},
    {"quotes and backslashes", "a\"b\\c", "\"a\\\"b\\\\c\""},
    {"control characters", std::string("a\nb\tc\x1b", 6), "\"a\\u000ab\\u0009c\\u001b\""},
    {"well-formed UTF-8 as it is", "vid\xc3\xa9o \xe2\x82\xac \xf0\x9f\x8e\xac",
     "\"vid\xc3\xa9o \xe2\x82\xac \xf0\x9f\x8e\xac\""},
    {"a Latin-1 name", "vid\xe9o.avi", "\"vid\\u00e9o.avi\""},
    {"a stray continuation byte", "a\x80z", "\"a\\u0080z\""},
    {"a sequence cut by the end", "ab\xe2\x82", "\"ab\\u00e2\\u0082\""},
    {"a sequence cut by a plain byte", "\xc3x", "\"\\u00c3x\""},
    {"an overlong slash", "\xc0\xaf", "\"\\u00c0\\u00af\""},
    {"an overlong three-byte form", "\xe0\x80\xaf", "\"\\u00e0\\u0080\\u00af\""},
    {"a surrogate", "\xed\xa0\x80", "\"\\u00ed\\u00a0\\u0080\""},
    {"above U+10FFFF", "\xf4\x90\x80\x80", "\"\\u00f4\\u0090\\u0080\\u0080\""},
    {"bytes that never start UTF-8", "\xff\xfe", "\"\\u00ff\\u00fe\""},
};

TEST(JsonString, EscapesWhatJsonCannotHoldAsItIs) {
    for (const JsonCase &c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JsonString(c.text), c.literal);
    }
}

using JsonStringReadBack = ScratchFolder;

// Python reads the file as strict UTF-8 and as JSON; every string must come back as the
// code points its bytes stand for, the Latin-1 reading for bytes outside UTF-8.
TEST_F(JsonStringReadBack, StrictParsersAcceptEveryName) {
    const std::string path = PathOf("names.json");
    {
        std::ofstream out(path, std::ios::binary);
        out << "[";
        for (size_t i = 0; i < std::size(kCases); ++i)
            out << (i == 0 ? "" : ", ") << JsonString(kCases[i].text);
        out << "]";
    }
    // Decoding with 'strict' makes Python raise on any raw byte that is not valid UTF-8, so the
    // run fails unless every such byte was escaped.
    const std::string script =
        "import json,sys\n"
        "for s in json.loads(open(sys.argv[1], 'rb').read().decode('utf-8', 'strict')):\n"
        "    print(' '.join('%x' % ord(c) for c in s))\n";
    const std::string decoded =
        RunCommand("/usr/bin/python3 -c " + Quote(script) + " " + Quote(path));
    // The Latin-1 name's byte e9 must come back as code point e9, its Latin-1 reading.
    EXPECT_NE(decoded.find("76 69 64 e9 6f 2e 61 76 69\n"), std::string::npos) << decoded;
    EXPECT_NE(decoded.find("ff fe\n"), std::string::npos) << decoded;
    // The well-formed row must come back as single code points such as 20ac and 1f3ac, showing its
    // bytes were kept as UTF-8 rather than escaped one by one.
    EXPECT_NE(decoded.find("76 69 64 e9 6f 20 20ac 20 1f3ac\n"), std::string::npos) << decoded;
    // One printed line per table row shows that every string parsed and none were merged or lost.
    EXPECT_EQ(std::count(decoded.begin(), decoded.end(), '\n'),
              static_cast<long>(std::size(kCases)))
        << decoded;
}

} // namespace
