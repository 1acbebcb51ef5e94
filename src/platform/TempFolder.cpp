/*
 * Finds or makes a temporary folder that belongs to one user and that only that user can enter.
 * GetTempFolder reads the environment and the effective user and passes them to PrivateTempFolder.
 * PrivateTempFolder prefers the runtime folder. Otherwise it makes a named folder below the temp
 * base and checks it through a descriptor opened without following links. IsMadeTempFolder
 * recognises that named folder by the last part of its path.
 */
#include "platform/TempFolder.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Uses lstat so a link to a private folder is refused instead of being judged by its target; the
// mode must be exactly 0700.
bool IsPrivateFolder(const QByteArray &path, uid_t uid) {
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid &&
           (st.st_mode & 0777) == 0700;
}

QString WithSlash(const QByteArray &path) {
    QString text = QFile::decodeName(path);
    if (!text.endsWith(u'/'))
        text += u'/';
    return text;
}

QByteArray MadeFolderName(uid_t uid) {
    return "stillreel-" + QByteArray::number(uid);
}

} // namespace

bool IsMadeTempFolder(const QString &folder, uid_t uid) {
    QString path = folder;
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    // Trailing slashes are removed first, so for uid 1000 "/tmp/stillreel-1000/" compares its last
    // part "stillreel-1000" with the name made for that user.
    return path.section(u'/', -1) == QString::fromLatin1(MadeFolderName(uid));
}

QString PrivateTempFolder(const QByteArray &runtimeDir, const QByteArray &tmpDir, uid_t uid) {
    if (runtimeDir.startsWith('/') && IsPrivateFolder(runtimeDir, uid))
        return WithSlash(runtimeDir);

    QByteArray base = tmpDir.startsWith('/') ? tmpDir : QByteArray("/tmp");
    while (base.size() > 1 && base.endsWith('/'))
        base.chop(1);
    const QByteArray folder = base + '/' + MadeFolderName(uid);
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
        return {};

    // Opened without following a link, so the checks and the permission repair below are
    // made on the folder itself and not on whatever a link might point to.
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid;
    if (ok && (st.st_mode & 0777) != 0700)
        ok = ::fchmod(fd, 0700) == 0;
    ::close(fd);
    return ok ? WithSlash(folder) : QString();
}

QString GetTempFolder() {
    return PrivateTempFolder(qgetenv("XDG_RUNTIME_DIR"), qgetenv("TMPDIR"), ::geteuid());
}
