#pragma once

#include <QByteArrayView>
#include <QString>

#include <sys/types.h>

// An open folder, to create, replace and remove files in by name. Working from an open
// folder rather than from path text means that what was checked is what is written: a link
// put in place of a folder between a look and a write cannot redirect either.
class FolderHandle {
  public:
    FolderHandle() = default;
    FolderHandle(FolderHandle &&other) noexcept;
    FolderHandle &operator=(FolderHandle &&other) noexcept;
    FolderHandle(const FolderHandle &) = delete;
    FolderHandle &operator=(const FolderHandle &) = delete;
    ~FolderHandle();

    // The folder at `path`, following links on the way as any program would.
    static FolderHandle Open(const QString &path);
    // The folder at the absolute `path`, opened one component at a time from the root
    // without following a link anywhere; not open when any component is a link or missing.
    static FolderHandle OpenWithoutLinks(const QString &path);
    // The subfolder `name` (one component) of this folder, never through a link.
    FolderHandle Subfolder(const QString &name) const;

    bool IsOpen() const { return Fd >= 0; }
    int Descriptor() const { return Fd; }
    // The errno of the failed open, when not open.
    int Error() const { return LastError; }

  private:
    explicit FolderHandle(int fd, int error) : Fd(fd), LastError(error) {}
    int Fd = -1;
    int LastError = 0;
};

// Writes `bytes` to the file `name` in `folder` under a temporary name of its own, gives it
// `mode` while it is still open, and renames it over `name`. Whatever stood at `name` (a
// file, or a link planted there) is replaced and never opened, and a crash leaves either
// the old file or the new one. Throws PlatformError saying why, with `shownPath` as the
// file's name in the message.
void WriteReplacing(const FolderHandle &folder, const QString &name, QByteArrayView bytes,
                    mode_t mode, const QString &shownPath);
