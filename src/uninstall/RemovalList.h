#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The lines of the removal list at `path`, or nothing when it cannot be read, is empty, does
// not start with the marker line, or is longer than any list the setup writes. Lines may end
// in CR LF, LF or CR.
std::optional<QStringList> LoadRemovalList(const QString &path);

// True for an absolute path with no empty, "." or ".." component and no control character:
// the only kind of path the setup writes into a removal list.
bool IsPlainAbsolutePath(const QString &path);

// What a removal list may remove: the files the setup installs, inside the installation
// folder of the uninstall entry, the desktop entry in the desktop folder and the entries of
// the Programs group. The list is read from a file anyone who can write the installation
// folder (or the list on its way to the second stage) may have changed, so nothing else
// that it names is touched.
class RemovalScope {
  public:
    // `installLocation` is the uninstall entry's folder; it counts only when it is the
    // folder of `listLastLine`, the line by which the list names itself.
    // `themeIconFile`, when not empty, is the icon a system-wide installation put in the
    // system's icon theme.
    RemovalScope(const QString &installLocation, const QString &listLastLine,
                 const QString &desktopFolder, const QString &programsFolder,
                 const QString &themeIconFile = {});

    bool Allows(const QString &path) const;
    // The installation folder with its trailing "/", when the list proved to be its list;
    // empty otherwise.
    const QString &InstallFolder() const { return Install; }

  private:
    QSet<QString> Allowed;
    QString Install;
};

enum class RemovalResult { Removed, Skipped };

// Removes one listed path: the file is opened for writing (created when missing),
// truncated, closed and deleted; a file that cannot be opened for writing is left alone.
// Every folder on the way is opened from the root without following a link, so a link
// anywhere in the path leaves the entry alone. A link as the listed file is removed as a
// link and never opened; only a regular file with no other names is truncated; other
// special files are removed without being opened. Paths that are not plain and absolute
// are skipped.
RemovalResult RemoveListedFile(const QString &path);

// Removes the folder at `path` when it is empty; a folder that holds anything, a link in its
// place or a link on the way to it is left alone. True when it went.
bool RemoveEmptyFolder(const QString &path);

// Removes the name `path` without opening what it names (a running program cannot be
// opened for writing); a link on the way to it leaves it alone. True when it went.
bool RemoveWithoutOpening(const QString &path);
