#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// Key-by-key access to an initialisation file ("[Section]" headers, "key=value" lines),
// in the manner of the system profile functions: each call opens the file, reads or
// rewrites one key and closes it again. Section and key names compare case-insensitively.
// Text is UTF-8. Everything the program does not touch (other sections, other keys,
// comments, odd lines, line endings) is kept byte for byte.

// The value of the key, or nothing when the file, the section or the key is missing, when
// the value holds a NUL byte, or when the file cannot be read as a settings file
// (unreadable, a folder, far too large).
std::optional<QString> ReadProfileString(const QString &fileName, const QString &section,
                                         const QString &key);

// The value of the key, or the default when it has none.
QString ReadProfileString(const QString &fileName, const QString &section, const QString &key,
                          const QString &defaultValue);

// Sets the key, creating the file, the section or the key as needed. The file is replaced
// in one step, so a failed write leaves the old file whole. False when it cannot be written.
bool WriteProfileString(const QString &fileName, const QString &section, const QString &key,
                        const QString &value);

// Sets several keys of one section in one rewrite of the file, in the order given.
bool WriteProfileStrings(const QString &fileName, const QString &section,
                         const QList<std::pair<QString, QString>> &keys);
