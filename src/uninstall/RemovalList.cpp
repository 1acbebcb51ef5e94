#include "uninstall/RemovalList.h"

#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::optional<QStringList> LoadRemovalList(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString text = QString::fromUtf8(file.readAll());
    if (text.isEmpty())
        return std::nullopt;
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(lineEnd);
    // The line end after the last line does not start another line.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    if (lines.first() != kRemovalListMarker)
        return std::nullopt;
    return lines;
}

RemovalResult RemoveListedFile(const QString &path) {
    if (!path.startsWith(u'/'))
        return RemovalResult::Skipped;
    const QByteArray native = QFile::encodeName(path);
    const char *name = native.constData();

    struct stat st {};
    if (::lstat(name, &st) != 0) {
        if (errno != ENOENT)
            return RemovalResult::Skipped;
        // A missing file is made and deleted again, as the list is worked through the same
        // way for every entry; in a missing folder this fails and the entry is skipped.
        const int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return RemovalResult::Skipped;
        ::close(fd);
        return ::unlink(name) == 0 ? RemovalResult::Removed : RemovalResult::Skipped;
    }
    if (S_ISDIR(st.st_mode))
        return RemovalResult::Skipped;
    if (S_ISREG(st.st_mode)) {
        // O_NOFOLLOW refuses a link swapped in since the look above; O_NONBLOCK keeps a
        // swapped-in pipe from hanging the removal.
        const int fd = ::open(name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return RemovalResult::Skipped;
        struct stat opened {};
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_nlink == 1)
            (void)::ftruncate(fd, 0);
        ::close(fd);
    }
    return ::unlink(name) == 0 ? RemovalResult::Removed : RemovalResult::Skipped;
}
