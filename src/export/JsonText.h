#pragma once

#include <string>

// `text` as a JSON string literal, quotes included. Well-formed UTF-8 passes through as it
// is. A byte that is not part of well-formed UTF-8 (a file name written in another
// encoding) becomes the character of the same number, \u0080 to \u00ff, as a Latin-1
// reading gives it: the result is always valid JSON that strict parsers accept, and a
// name that was Latin-1 throughout reads back as the text it meant.
std::string JsonString(const std::string &text);
