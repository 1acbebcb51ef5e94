/*
 * Wraps one owned folder descriptor that moves but never copies. A handle is opened from a path,
 * component by component without links, or as a child of another handle, and a failed open keeps
 * its errno for messages. WriteReplacing creates a hidden, randomly named file with O_EXCL in such
 * a folder, writes it, sets its mode, closes it and renames it over the target. On any failure it
 * removes the temporary and throws.
 */
#include "platform/FolderHandle.h"

#include "platform/PlatformError.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// O_DIRECTORY makes opening anything but a folder fail; O_CLOEXEC keeps the descriptor out of
// programs started later.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

QString SystemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// A name of one component: no separator, not "." or "..", not empty.
bool IsOneComponent(const QString &name) {
    // A NUL would cut the encoded name short, so it is refused along with separators.
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
           !name.contains(QChar(0));
}

// Writes everything, going on after short writes and interruptions.
bool WriteAll(int fd, const char *data, qsizetype size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        // Interrupted before anything was written: try again. A zero-byte write counts as failure,
        // so the loop cannot spin forever.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

} // namespace

FolderHandle::FolderHandle(FolderHandle &&other) noexcept
    : Fd(other.Fd), LastError(other.LastError) {
    other.Fd = -1;
}

FolderHandle &FolderHandle::operator=(FolderHandle &&other) noexcept {
    if (this != &other) {
        // The self check keeps a handle from closing the descriptor it is about to keep.
        if (Fd >= 0)
            ::close(Fd);
        Fd = other.Fd;
        LastError = other.LastError;
        other.Fd = -1;
    }
    return *this;
}

FolderHandle::~FolderHandle() {
    if (Fd >= 0)
        ::close(Fd);
}

FolderHandle FolderHandle::Open(const QString &path) {
    const int fd = ::open(QFile::encodeName(path).constData(), kFolderFlags);
    return FolderHandle(fd, fd < 0 ? errno : 0);
}

FolderHandle FolderHandle::OpenWithoutLinks(const QString &path) {
    if (!path.startsWith(u'/'))
        return FolderHandle(-1, EINVAL);
    // Starts at the root; each later component is opened relative to the folder before it, with
    // O_NOFOLLOW.
    FolderHandle folder(::open("/", kFolderFlags), 0);
    if (!folder.IsOpen())
        return FolderHandle(-1, errno);
    // Empty parts are skipped, so "//a//b/" opens the same folder as "/a/b", and "/" alone returns
    // the root itself.
    for (const QString &name : path.split(u'/', Qt::SkipEmptyParts)) {
        // Assigning closes the parent folder; a failed step is returned as is, carrying that
        // step's errno.
        folder = folder.Subfolder(name);
        if (!folder.IsOpen())
            return folder;
    }
    return folder;
}

FolderHandle FolderHandle::Subfolder(const QString &name) const {
    // A closed parent gives EINVAL rather than its own open error.
    if (!IsOpen() || !IsOneComponent(name))
        return FolderHandle(-1, EINVAL);
    const int fd = ::openat(Fd, QFile::encodeName(name).constData(), kFolderFlags | O_NOFOLLOW);
    return FolderHandle(fd, fd < 0 ? errno : 0);
}

void WriteReplacing(const FolderHandle &folder, const QString &name, QByteArrayView bytes,
                    mode_t mode, const QString &shownPath) {
    if (!folder.IsOpen() || !IsOneComponent(name))
        throw PlatformError(
            QStringLiteral("Cannot write %1: %2")
                .arg(shownPath, SystemError(folder.IsOpen() ? EINVAL : folder.Error())));
    const QByteArray finalName = QFile::encodeName(name);
    // A hidden name with a random part, created only if it does not exist yet, so it can
    // neither meet a file of the user's nor be prepared in advance by someone else.
    QByteArray temporary;
    int fd = -1;
    // Up to 16 names are tried. Only a clash (EEXIST) leads to another try with a fresh base-36
    // random part; any other error stops at once.
    for (int attempt = 0; fd < 0 && attempt < 16; ++attempt) {
        temporary = '.' + finalName + '.' +
                    QByteArray::number(QRandomGenerator::system()->generate64(), 36);
        fd = ::openat(folder.Descriptor(), temporary.constData(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        throw PlatformError(
            QStringLiteral("Cannot write %1: %2").arg(shownPath, SystemError(errno)));

    // The file is created with 0600 and gets its final mode through the open descriptor, before it
    // takes the final name.
    bool ok = WriteAll(fd, bytes.data(), bytes.size()) && ::fchmod(fd, mode) == 0;
    int error = ok ? 0 : errno;
    // A failing close can report a delayed write error, so it counts only when nothing failed
    // before; the first error found is the one reported.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::renameat(folder.Descriptor(), temporary.constData(), folder.Descriptor(),
                         finalName.constData()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlinkat(folder.Descriptor(), temporary.constData(), 0);
        throw PlatformError(
            QStringLiteral("Cannot write %1: %2").arg(shownPath, SystemError(error)));
    }
}
