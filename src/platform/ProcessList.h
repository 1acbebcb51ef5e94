#pragma once

#include <QString>

#include <vector>

struct ProcessEntry {
    qint64 Pid = 0;
    QString ExeFile; // the executable's file name, without its folder
};

// Every process in `procRoot` (the process file system): the file name of the target of
// PID/exe, or PID/comm when that link cannot be read (another user's process).
std::vector<ProcessEntry> ListProcesses(const QString &procRoot = QStringLiteral("/proc"));
