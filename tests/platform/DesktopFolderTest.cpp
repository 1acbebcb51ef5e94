/*
 * Points HOME and XDG_CONFIG_HOME at a temporary folder whose user-dirs.dirs names a desktop
 * folder. It then expects both the registry-based lookup and the special-folder lookup to land
 * there while the registry file does not exist. Afterwards it puts the old environment back.
 */
#include "platform/DesktopFolder.h"
#include "platform/SpecialFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(DesktopFolder, IsTheRegistrysOrElseTheXdgDesktopFolder) {
    QTemporaryDir dir;
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(dir.filePath("home")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("config")));
    QDir().mkpath(dir.filePath("config"));
    QFile file(dir.filePath("config/user-dirs.dirs"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // $HOME expands from the environment set above, so the expected folder is dir/home/Skrivebord.
    file.write("XDG_DESKTOP_DIR=\"$HOME/Skrivebord\"\n");
    file.close();
    EXPECT_EQ(DesktopFolder(dir.filePath("registry.reg")), dir.filePath("home/Skrivebord"));
    EXPECT_EQ(GetSpecialFolder(SpecialFolder::Desktop), dir.filePath("home/Skrivebord"));
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);
}
