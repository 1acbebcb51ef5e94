#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

// Who the process runs as, as far as the administrator rule looks.
struct ProcessIdentity {
    uid_t EffectiveUid = 0;
    QStringList GroupNames; // every group of the process, effective and supplementary
};

ProcessIdentity CurrentIdentity();

// True for root and for members of the groups that may administer the system
// ("sudo", "wheel", "admin").
bool IsAdministrator(const ProcessIdentity &identity);
bool IsAdministrator();

// True only for a 32-bit build running on a 64-bit kernel.
bool IsWin64(int pointerBits, const QString &kernelMachine);
bool IsWin64();
