/*
 * Checks the process listing and the running-program test against live child processes and a fake
 * process folder. A copied sleep binary under a distinctive name must appear with its file name,
 * effective owner and canonical path, and this test process must appear too. A fake root with one
 * exe link and one comm file shows the fallback to the command name. The running-program check
 * must match the program file itself and the user.
 */
#include "platform/ProcessList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

TEST(ListProcesses, NamesARunningProgramByItsFileName) {
    QTemporaryDir dir;
    const QString program = dir.filePath("PlainStillreelProbe");
    // A copy under a fresh name keeps the match from hitting any other sleep already running.
    ASSERT_TRUE(QFile::copy("/bin/sleep", program));
    QProcess sleeper;
    sleeper.start(program, {"30"});
    ASSERT_TRUE(sleeper.waitForStarted());

    bool found = false, foundSelf = false;
    for (const ProcessEntry &p : ListProcesses()) {
        if (p.Pid == sleeper.processId())
            found = p.ExeFile == "PlainStillreelProbe" && p.Owner == ::geteuid() &&
                    p.ExePath == QFileInfo(program).canonicalFilePath();
        if (p.Pid == ::getpid())
            foundSelf = true;
    }
    sleeper.kill();
    sleeper.waitForFinished();
    EXPECT_TRUE(found);
    EXPECT_TRUE(foundSelf);
}

// Another user's process hides its executable link; its command name stands in.
TEST(ListProcesses, FallsBackToTheCommandName) {
    QTemporaryDir dir;
    QDir root(dir.path());
    root.mkpath("101");
    root.mkpath("202");
    // The non-numeric "self" folder holds neither an exe link nor a comm file, and two entries are
    // expected from the three folders.
    root.mkpath("self");
    // The link target does not exist; only its file name is expected back as the program name.
    QFile::link("/usr/bin/Stillreel-not-here/StillreelX", dir.filePath("101/exe"));
    QFile comm(dir.filePath("202/comm"));
    ASSERT_TRUE(comm.open(QIODevice::WriteOnly));
    comm.write("Stillreel\n");
    comm.close();

    auto processes = ListProcesses(dir.path());
    ASSERT_EQ(processes.size(), 2u);
    std::sort(processes.begin(), processes.end(),
              [](const ProcessEntry &a, const ProcessEntry &b) { return a.Pid < b.Pid; });
    EXPECT_EQ(processes[0].ExeFile, "StillreelX");
    EXPECT_EQ(processes[1].ExeFile, "Stillreel");
}

// The program counts as running only at its own path and for the user who runs it; a
// linked folder on the way to either path does not matter.
TEST(IsProgramRunning, MatchesTheProgramFileAndTheUser) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("install");
    QDir(dir.path()).mkpath("elsewhere");
    const QString program = dir.filePath("install/Stillreel");
    ASSERT_TRUE(QFile::copy("/bin/sleep", program));
    ASSERT_TRUE(QFile::copy("/bin/sleep", dir.filePath("elsewhere/Stillreel")));
    ASSERT_TRUE(QFile::link(dir.filePath("install"), dir.filePath("linked")));
    // Before the child starts, nothing runs from this copy.
    EXPECT_FALSE(IsProgramRunning(program, ::geteuid()));

    QProcess running;
    running.start(dir.filePath("linked/Stillreel"), {"30"});
    ASSERT_TRUE(running.waitForStarted());
    EXPECT_TRUE(IsProgramRunning(program, ::geteuid()));
    // Started through the linked folder, the program still matches both its real path and the
    // linked path.
    EXPECT_TRUE(IsProgramRunning(dir.filePath("linked/Stillreel"), ::geteuid()));
    EXPECT_FALSE(IsProgramRunning(program, ::geteuid() + 1));
    // A byte-identical copy at another path does not count.
    EXPECT_FALSE(IsProgramRunning(dir.filePath("elsewhere/Stillreel"), ::geteuid()));
    running.kill();
    running.waitForFinished();
}
