/*
 * Checks two platform tests against tables of inputs. Administrator status rests on the effective
 * user id alone, whatever group names come with it. The 64-bit check is true only for a 32-bit
 * build on a 64-bit kernel.
 */
#include "platform/Administrator.h"

#include <gtest/gtest.h>

struct AdminCase {
    const char *name;
    uid_t uid;
    QStringList groups;
    bool expected;
};

TEST(IsAdministrator, OnlyTheEffectiveUserRoot) {
    const AdminCase cases[] = {
        {"root", 0, {"root"}, true},
        {"root without any group names", 0, {}, true},
        {"member of sudo running as themselves", 1000, {"users", "sudo"}, false},
        {"member of wheel", 1000, {"wheel"}, false},
        {"member of admin", 1000, {"admin"}, false},
        {"member of root's group", 1000, {"root"}, false},
        {"plain user", 1000, {"users", "audio"}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // SCOPED_TRACE labels any failure with the case name. For example, uid 1000 with "sudo"
        // among its groups must still give false.
        EXPECT_EQ(IsAdministrator(ProcessIdentity{c.uid, c.groups}), c.expected);
    }
}

TEST(IsWin64, OnlyA32BitBuildOnA64BitKernel) {
    EXPECT_TRUE(IsWin64(32, "x86_64"));
    EXPECT_TRUE(IsWin64(32, "aarch64"));
    EXPECT_FALSE(IsWin64(64, "x86_64"));
    EXPECT_FALSE(IsWin64(32, "i686"));
    EXPECT_FALSE(IsWin64(32, "armv7l"));
    // The no-argument form asks about this process, and a 64-bit build can never be the
    // 32-bit-on-64 case.
    if (sizeof(void *) == 8) {
        EXPECT_FALSE(IsWin64());
    }
}
