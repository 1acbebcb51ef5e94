#include "platform/ProcessList.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

TEST(ListProcesses, NamesARunningProgramByItsFileName) {
    QTemporaryDir dir;
    const QString program = dir.filePath("PlainStillreelProbe");
    ASSERT_TRUE(QFile::copy("/bin/sleep", program));
    QProcess sleeper;
    sleeper.start(program, {"30"});
    ASSERT_TRUE(sleeper.waitForStarted());

    bool found = false, foundSelf = false;
    for (const ProcessEntry &p : ListProcesses()) {
        if (p.Pid == sleeper.processId())
            found = p.ExeFile == "PlainStillreelProbe";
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
    root.mkpath("self");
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
