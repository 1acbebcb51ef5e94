/*
 * Runs table cases through the user-dirs.dirs reader for the desktop folder, each in a fresh
 * temporary home and config folder. The accepted entries are quoted and either absolute or below
 * $HOME/. They come back without a trailing slash, with .. steps cleaned and escaped quotes
 * undone. Comments, relative or unquoted values, other variables and control characters fall back
 * to Desktop in the home folder, as does a missing file.
 */
#include "platform/SpecialFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

struct DesktopCase {
    const char *name;
    const char *userDirs; // null: no user-dirs.dirs at all
    const char *expected; // "~" stands for the home folder
};
const DesktopCase kDesktops[] = {
    {"no user-dirs.dirs", nullptr, "~/Desktop"},
    {"below the home folder", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", "~/Schreibtisch"},
    {"among the other folders",
     "# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n"
     "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\nXDG_MUSIC_DIR=\"$HOME/Music\"\n",
     "~/Bureau"},
    {"absolute", "XDG_DESKTOP_DIR=\"/srv/desk\"\n", "/srv/desk"},
    {"trailing slash", "XDG_DESKTOP_DIR=\"$HOME/Desk/\"\n", "~/Desk"},
    {"escaped quote", "XDG_DESKTOP_DIR=\"$HOME/a\\\"b\"\n", "~/a\"b"},
    {"commented out", "# XDG_DESKTOP_DIR=\"$HOME/Old\"\n", "~/Desktop"},
    {"relative", "XDG_DESKTOP_DIR=\"Desk\"\n", "~/Desktop"},
    {"another variable that starts like HOME", "XDG_DESKTOP_DIR=\"$HOMEDIR/x\"\n", "~/Desktop"},
    {"not quoted", "XDG_DESKTOP_DIR=$HOME/Desk\n", "~/Desktop"},
    {"control character", "XDG_DESKTOP_DIR=\"$HOME/De\tsk\"\n", "~/Desktop"},
    {"climbing out is cleaned", "XDG_DESKTOP_DIR=\"$HOME/x/../Desk\"\n", "~/Desk"},
};

TEST(XdgDesktopFolder, ReadsTheDesktopEntryOfUserDirs) {
    for (const auto &c : kDesktops) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString home = dir.filePath("home");
        const QString config = dir.filePath("config");
        QDir().mkpath(config);
        if (c.userDirs) {
            QFile file(config + "/user-dirs.dirs");
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.userDirs);
        }
        // Each ~ in the expected text is replaced with this case's home path before comparing.
        EXPECT_EQ(XdgDesktopFolder(home, config), QString::fromUtf8(c.expected).replace("~", home));
    }
}
