/*
 * Tests a client that carries out program-manager commands on a root folder whose subfolders are
 * program groups. Connect succeeds only for the program-manager service and topic names, compared
 * without case, and only when a root was given. Execute does nothing unless connected. A
 * well-formed DeleteGroup removes one group folder with everything in it. Commands naming a path
 * outside one group, another command, trailing text or a missing bracket are refused and touch
 * nothing.
 */
#include "platform/ProgramManager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Opening for writing creates an empty file, and the QFile closes it when it goes out of scope.
void Touch(const QString &path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

} // namespace

TEST(ProgManClient, ConnectsOnlyToTheProgramManager) {
    QTemporaryDir dir;
    EXPECT_TRUE(ProgManClient(dir.path()).Connect("ProgMan", "progman"));
    EXPECT_TRUE(ProgManClient(dir.path()).Connect("PROGMAN", "ProgMan"));
    EXPECT_FALSE(ProgManClient(dir.path()).Connect("Shell", "progman"));
    EXPECT_FALSE(ProgManClient(QString()).Connect("ProgMan", "progman"));

    ProgManClient disconnected(dir.path());
    QDir(dir.path()).mkpath("Stillreel");
    // The client was never connected, so the command fails and the group stays.
    EXPECT_FALSE(disconnected.Execute("[DeleteGroup(Stillreel)]"));
    EXPECT_TRUE(QDir(dir.filePath("Stillreel")).exists());
}

TEST(ProgManClient, DeleteGroupRemovesTheGroupAndItsEntries) {
    QTemporaryDir dir;
    QDir programs(dir.path());
    programs.mkpath("Stillreel");
    programs.mkpath("Other");
    Touch(dir.filePath("Stillreel/Stillreel.desktop"));
    Touch(dir.filePath("Stillreel/Uninstall.desktop"));
    Touch(dir.filePath("Other/Other.desktop"));

    // A trailing slash on the root and a NUL at the end of the command are both tolerated.
    ProgManClient client(dir.path() + "/");
    ASSERT_TRUE(client.Connect("ProgMan", "progman"));
    EXPECT_TRUE(client.Execute(QStringLiteral("[DeleteGroup(Stillreel)]") + QChar(0)));
    EXPECT_FALSE(programs.exists("Stillreel"));
    EXPECT_TRUE(programs.exists("Other/Other.desktop"));
    EXPECT_FALSE(client.Execute("[DeleteGroup(Stillreel)]")) << "the group is already gone";
    // After Disconnect the client reports itself unconnected.
    client.Disconnect();
    EXPECT_FALSE(client.IsConnected());
}

TEST(ProgManClient, RefusesNamesAndCommandsThatReachOutsideAGroup) {
    QTemporaryDir dir;
    QDir root(dir.path());
    root.mkpath("programs/Stillreel");
    root.mkpath("programs/sub/deeper");
    root.mkpath("outside");
    Touch(dir.filePath("outside/precious"));
    Touch(dir.filePath("programs/Stillreel/Stillreel.desktop"));

    ProgManClient client(dir.filePath("programs"));
    ASSERT_TRUE(client.Connect("ProgMan", "progman"));
    const char *refused[] = {
        "[DeleteGroup(..)]",          "[DeleteGroup(.)]",          "[DeleteGroup()]",
        "[DeleteGroup(../outside)]",  "[DeleteGroup(sub/deeper)]", "[CreateGroup(Stillreel)]",
        "[DeleteGroup(Stillreel)] x", "DeleteGroup(Stillreel)",
    };
    for (const char *command : refused) {
        SCOPED_TRACE(command);
        EXPECT_FALSE(client.Execute(command));
    }
    // None of the refused commands removed anything inside or outside the root.
    EXPECT_TRUE(root.exists("outside/precious"));
    EXPECT_TRUE(root.exists("programs/sub/deeper"));
    EXPECT_TRUE(root.exists("programs/Stillreel/Stillreel.desktop"));
}

TEST(ProgManClient, AGroupThatIsALinkIsRemovedAsALink) {
    QTemporaryDir dir;
    QDir root(dir.path());
    root.mkpath("programs");
    root.mkpath("outside");
    Touch(dir.filePath("outside/precious"));
    // The group name is a link to a folder outside the root; only the link may be removed, never
    // what it points to.
    ASSERT_TRUE(QFile::link(dir.filePath("outside"), dir.filePath("programs/Stillreel")));

    ProgManClient client(dir.filePath("programs"));
    ASSERT_TRUE(client.Connect("ProgMan", "progman"));
    EXPECT_TRUE(client.Execute("[DeleteGroup(Stillreel)]"));
    EXPECT_FALSE(QFileInfo(dir.filePath("programs/Stillreel")).isSymLink());
    EXPECT_TRUE(root.exists("outside/precious"));
}
