#include "cli/PrintableText.h"

#include <cstdio>

std::string PrintableText(const std::string &text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size(); ++at) {
        const auto c = static_cast<unsigned char>(text[at]);
        const auto next = at + 1 < text.size() ? static_cast<unsigned char>(text[at + 1]) : 0;
        char escaped[8];
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        } else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
            // The second set of control characters, as UTF-8 encodes them: terminals act
            // on these as on the first (U+009B starts a command like ESC [).
            std::snprintf(escaped, sizeof escaped, "\\u%04x", next);
            out += escaped;
            ++at;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}
