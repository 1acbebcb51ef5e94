#pragma once

#include <string>

// `text` with every control character written out as an escape ("\n", "\t", "\x1b",
// "\u009b"), so a file name can neither break a message's lines nor send the terminal a
// command. Everything else, UTF-8 included, stays as it is; the result has no control
// characters left, so escaping it again changes nothing.
std::string PrintableText(const std::string &text);
