#include "platform/ProcessList.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

namespace {

QString LastComponent(const QString &path) {
    return path.mid(path.lastIndexOf(u'/') + 1);
}

} // namespace

std::vector<ProcessEntry> ListProcesses(const QString &procRoot) {
    std::vector<ProcessEntry> processes;
    const QDir root(procRoot);
    const QStringList names = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        bool isPid = false;
        const qint64 pid = name.toLongLong(&isPid);
        if (!isPid)
            continue;
        ProcessEntry entry{pid, {}};
        const QByteArray link = QFile::encodeName(root.filePath(name) + QStringLiteral("/exe"));
        char target[4096];
        const ssize_t length = ::readlink(link.constData(), target, sizeof target - 1);
        if (length > 0) {
            entry.ExeFile = LastComponent(QFile::decodeName(QByteArray(target, length)));
        } else {
            QFile comm(root.filePath(name) + QStringLiteral("/comm"));
            if (!comm.open(QIODevice::ReadOnly))
                continue; // the process ended while we looked
            entry.ExeFile = QString::fromUtf8(comm.readAll()).trimmed();
        }
        processes.push_back(entry);
    }
    return processes;
}
