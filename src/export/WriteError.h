#pragma once

#include <stdexcept>
#include <string>

// A picture or file could not be written; the message is fit to show to a user.
class WriteError : public std::runtime_error {
  public:
    explicit WriteError(const std::string &message) : std::runtime_error(message) {}
};
