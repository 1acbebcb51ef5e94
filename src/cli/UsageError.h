#pragma once

#include <stdexcept>
#include <string>

// A command line that cannot be understood; the message says what to change.
class UsageError : public std::runtime_error {
  public:
    explicit UsageError(const std::string &message) : std::runtime_error(message) {}
};
