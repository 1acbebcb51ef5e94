#include "uninstall/RemovalList.h"

#include "platform/FolderHandle.h"
#include "platform/ProductInfo.h"
#include "platform/ShellLink.h"

#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// No path the setup writes is longer than this, so a list of longer lines is not its list.
constexpr qsizetype kLongestLine = 4096;

QString WithSlash(const QString &folder) {
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// A folder as the setup writes it, with or without its trailing "/".
bool IsPlainFolder(const QString &folder) {
    return IsPlainAbsolutePath(folder.endsWith(u'/') ? folder.chopped(1) : folder);
}

} // namespace

std::optional<QStringList> LoadRemovalList(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qsizetype limit = LongestRemovalList() * (kLongestLine + 2);
    const QByteArray bytes = file.read(limit + 1);
    if (bytes.isEmpty() || bytes.size() > limit)
        return std::nullopt;
    const QString text = QString::fromUtf8(bytes);
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(lineEnd);
    // The line end after the last line does not start another line.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    if (lines.first() != kRemovalListMarker || lines.size() > LongestRemovalList())
        return std::nullopt;
    return lines;
}

bool IsPlainAbsolutePath(const QString &path) {
    if (!path.startsWith(u'/') || path.size() > kLongestLine)
        return false;
    for (QChar c : path)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    const QStringList parts = path.mid(1).split(u'/');
    for (const QString &part : parts)
        if (part.isEmpty() || part == u"." || part == u"..")
            return false;
    return true;
}

RemovalScope::RemovalScope(const QString &installLocation, const QString &listLastLine,
                           const QString &desktopFolder, const QString &programsFolder,
                           const QString &themeIconFile) {
    const QString install = WithSlash(installLocation);
    if (IsPlainFolder(installLocation) && IsPlainAbsolutePath(listLastLine) &&
        listLastLine == install + listLastLine.section(u'/', -1)) {
        for (const QString &name : ProductFileNames())
            Allowed.insert(install + name);
        Allowed.insert(install + kRemovalListName);
        Install = install;
    }
    if (IsPlainFolder(desktopFolder))
        Allowed.insert(WithSlash(desktopFolder) + kProductName + kLinkExtension);
    if (IsPlainFolder(programsFolder))
        for (const QString &entry : kProgramsGroupEntries)
            Allowed.insert(WithSlash(programsFolder) + kProductName + u'/' + entry +
                           kLinkExtension);
    if (IsPlainAbsolutePath(themeIconFile))
        Allowed.insert(themeIconFile);
}

bool RemovalScope::Allows(const QString &path) const {
    return IsPlainAbsolutePath(path) && Allowed.contains(path);
}

namespace {

// The folder holding `path`, opened without following a link, and the last component's
// name; the folder is not open when the path is not plain or a link lies on the way.
std::pair<FolderHandle, QByteArray> OpenParent(const QString &path) {
    const QString trimmed = path.endsWith(u'/') ? path.chopped(1) : path;
    if (!IsPlainAbsolutePath(trimmed))
        return {};
    const qsizetype slash = trimmed.lastIndexOf(u'/');
    return {FolderHandle::OpenWithoutLinks(trimmed.left(slash + 1)),
            QFile::encodeName(trimmed.mid(slash + 1))};
}

} // namespace

bool RemoveEmptyFolder(const QString &path) {
    const auto [folder, name] = OpenParent(path);
    // The removal of a folder never follows a link, and fails on one that is not empty.
    return folder.IsOpen() && ::unlinkat(folder.Descriptor(), name.constData(), AT_REMOVEDIR) == 0;
}

bool RemoveWithoutOpening(const QString &path) {
    const auto [folder, name] = OpenParent(path);
    return folder.IsOpen() && ::unlinkat(folder.Descriptor(), name.constData(), 0) == 0;
}

RemovalResult RemoveListedFile(const QString &path) {
    if (!IsPlainAbsolutePath(path))
        return RemovalResult::Skipped;
    const qsizetype slash = path.lastIndexOf(u'/');
    const FolderHandle folder = FolderHandle::OpenWithoutLinks(path.left(slash + 1));
    if (!folder.IsOpen())
        return RemovalResult::Skipped;
    const int dir = folder.Descriptor();
    const QByteArray native = QFile::encodeName(path.mid(slash + 1));
    const char *name = native.constData();

    struct stat st {};
    if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            return RemovalResult::Skipped;
        // A missing file is made and deleted again, as the list is worked through the same
        // way for every entry.
        const int fd =
            ::openat(dir, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return RemovalResult::Skipped;
        ::close(fd);
        return ::unlinkat(dir, name, 0) == 0 ? RemovalResult::Removed : RemovalResult::Skipped;
    }
    if (S_ISDIR(st.st_mode))
        return RemovalResult::Skipped;
    if (S_ISREG(st.st_mode)) {
        // O_NOFOLLOW refuses a link swapped in since the look above; O_NONBLOCK keeps a
        // swapped-in pipe from hanging the removal.
        const int fd = ::openat(dir, name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return RemovalResult::Skipped;
        struct stat opened {};
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_nlink == 1)
            (void)::ftruncate(fd, 0);
        ::close(fd);
    }
    return ::unlinkat(dir, name, 0) == 0 ? RemovalResult::Removed : RemovalResult::Skipped;
}
