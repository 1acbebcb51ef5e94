#include "platform/Administrator.h"

#include <gtest/gtest.h>

struct AdminCase {
    const char *name;
    uid_t uid;
    QStringList groups;
    bool expected;
};

TEST(IsAdministrator, RootOrAnAdministeringGroup) {
    const AdminCase cases[] = {
        {"root", 0, {"root"}, true},
        {"member of sudo", 1000, {"users", "sudo"}, true},
        {"member of wheel", 1000, {"wheel"}, true},
        {"member of admin", 1000, {"admin"}, true},
        {"plain user", 1000, {"users", "audio"}, false},
        {"group names compare exactly", 1000, {"Sudo", "wheels", "sudoers"}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsAdministrator(ProcessIdentity{c.uid, c.groups}), c.expected);
    }
}

TEST(IsWin64, OnlyA32BitBuildOnA64BitKernel) {
    EXPECT_TRUE(IsWin64(32, "x86_64"));
    EXPECT_TRUE(IsWin64(32, "aarch64"));
    EXPECT_FALSE(IsWin64(64, "x86_64"));
    EXPECT_FALSE(IsWin64(32, "i686"));
    EXPECT_FALSE(IsWin64(32, "armv7l"));
    if (sizeof(void *) == 8) {
        EXPECT_FALSE(IsWin64());
    }
}
