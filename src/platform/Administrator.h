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

// True only when the process runs as root. Membership of "sudo", "wheel" or "admin" does not
// count: such a user running as themselves cannot write the folders root owns, so offering
// them those folders would only lead to a folder that cannot be made.
bool IsAdministrator(const ProcessIdentity &identity);
bool IsAdministrator();

// True only for a 32-bit build running on a 64-bit kernel.
bool IsWin64(int pointerBits, const QString &kernelMachine);
bool IsWin64();
