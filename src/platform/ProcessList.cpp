/*
 * Lists processes from the numeric folders of a proc-style tree. Each folder's owner comes from
 * stat. The executable comes from its exe link or, when that link cannot be read, only the name
 * comes from comm. IsProgramRunning compares resolved executable paths of one user's processes
 * with a program's path, so entries known only by comm never match.
 */
#include "platform/ProcessList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// What the kernel appends to the executable's path once its file is gone.
const QString kDeletedSuffix = QStringLiteral(" (deleted)");

QString LastComponent(const QString &path) {
    // With no separator the index is -1, so the whole text is kept.
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// The path with its folder's links resolved; the file itself need not exist any more.
QString ResolvedPath(const QString &path) {
    const QFileInfo info(path);
    // Only the folder is made canonical, since the file may be gone; an unresolvable folder falls
    // back to the cleaned absolute path.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath())
                            : QDir(folder).filePath(info.fileName());
}

} // namespace

std::vector<ProcessEntry> ListProcesses(const QString &procRoot) {
    std::vector<ProcessEntry> processes;
    const QDir root(procRoot);
    const QStringList names = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        bool isPid = false;
        // Entries whose names are not numbers are skipped.
        const qint64 pid = name.toLongLong(&isPid);
        if (!isPid)
            continue;
        struct stat st {};
        if (::stat(QFile::encodeName(root.filePath(name)).constData(), &st) != 0)
            continue; // the process ended while we looked
        ProcessEntry entry{pid, st.st_uid, {}, {}};
        const QByteArray link = QFile::encodeName(root.filePath(name) + QStringLiteral("/exe"));
        char target[4096];
        // readlink writes no terminator, so the byte array is built from the returned length.
        const ssize_t length = ::readlink(link.constData(), target, sizeof target - 1);
        if (length > 0) {
            const QString path = QFile::decodeName(QByteArray(target, length));
            entry.ExeFile = LastComponent(path);
            // A deleted executable loses the kernel's suffix: "/usr/bin/app (deleted)" becomes
            // "/usr/bin/app".
            entry.ExePath =
                path.endsWith(kDeletedSuffix) ? path.chopped(kDeletedSuffix.size()) : path;
        } else {
            QFile comm(root.filePath(name) + QStringLiteral("/comm"));
            // A process with neither a readable exe link nor a readable comm file is left out.
            if (!comm.open(QIODevice::ReadOnly))
                continue;
            entry.ExeFile = QString::fromUtf8(comm.readAll()).trimmed();
        }
        processes.push_back(entry);
    }
    return processes;
}

bool IsProgramRunning(const QString &program, uid_t user, const QString &procRoot) {
    // Resolved once, then compared with each of the user's resolved executable paths.
    const QString wanted = ResolvedPath(program);
    for (const ProcessEntry &process : ListProcesses(procRoot))
        if (process.Owner == user && !process.ExePath.isEmpty() &&
            ResolvedPath(process.ExePath) == wanted)
            return true;
    return false;
}
