#pragma once

#include <QString>

#include <stdexcept>

// A failed platform service, carrying a message a user can read.
class PlatformError : public std::runtime_error {
  public:
    explicit PlatformError(const QString &message)
        : std::runtime_error(message.toStdString()), Message(message) {}
    QString Message;
};
