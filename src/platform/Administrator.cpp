/*
 * Reads the effective user and the names of the process's groups from the system and applies the
 * root-only administrator rule. It also tells whether a 32-bit build runs on an x86_64 or aarch64
 * kernel. Overloads taking the inputs let both rules be checked without the live system.
 */
#include "platform/Administrator.h"

#include <grp.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <vector>

ProcessIdentity CurrentIdentity() {
    ProcessIdentity identity;
    identity.EffectiveUid = ::geteuid();
    // A zero size asks only for the count; if the second call fails, only the effective group
    // remains.
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(count > 0 ? count : 0);
    if (count > 0 && ::getgroups(count, groups.data()) < 0)
        groups.clear();
    groups.push_back(::getegid());
    for (gid_t gid : groups)
        if (const group *g = ::getgrgid(gid))
            identity.GroupNames << QString::fromLocal8Bit(g->gr_name);
    return identity;
}

bool IsAdministrator(const ProcessIdentity &identity) {
    return identity.EffectiveUid == 0;
}

bool IsAdministrator() {
    return IsAdministrator(CurrentIdentity());
}

bool IsWin64(int pointerBits, const QString &kernelMachine) {
    return pointerBits == 32 && (kernelMachine == u"x86_64" || kernelMachine == u"aarch64");
}

bool IsWin64() {
    utsname name{};
    if (::uname(&name) != 0)
        return false;
    return IsWin64(int(sizeof(void *) * 8), QString::fromLatin1(name.machine));
}
