#pragma once

#include <QString>

#include <sys/types.h>

#include <vector>

struct ProcessEntry {
    qint64 Pid = 0;
    uid_t Owner = 0; // the user the process runs as
    QString ExePath; // the executable's full path; empty when it is hidden from us
    QString ExeFile; // the executable's file name, without its folder
};

// Every process in `procRoot` (the process file system): the target of PID/exe, or only the
// name in PID/comm when that link cannot be read (another user's process). The owner is the
// owner of the PID folder, which the kernel gives the process's effective user.
std::vector<ProcessEntry> ListProcesses(const QString &procRoot = QStringLiteral("/proc"));

// True when a process of `user` runs the program file `program`. Both paths are compared
// with their folders' links resolved, so a program started through a linked folder is
// still found; a program whose file was removed or replaced while it ran counts as well.
bool IsProgramRunning(const QString &program, uid_t user,
                      const QString &procRoot = QStringLiteral("/proc"));
