#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The first line of every removal list the setup writes.
inline const QString kRemovalListMarker = QStringLiteral("Lumenfold Uninstall");

// The lines of the removal list at `path`, or nothing when it cannot be read, is empty or
// does not start with the marker line. Lines may end in CR LF, LF or CR.
std::optional<QStringList> LoadRemovalList(const QString &path);

enum class RemovalResult { Removed, Skipped };

// Removes one listed path: the file is opened for writing (created when missing),
// truncated, closed and deleted; a file that cannot be opened for writing is left alone.
// A link is removed as a link and never opened, so nothing it points to is touched; only
// a regular file with no other names is truncated; other special files are removed
// without being opened. Paths that are not absolute are skipped.
RemovalResult RemoveListedFile(const QString &path);
