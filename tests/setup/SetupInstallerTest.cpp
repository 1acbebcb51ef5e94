/*
 * Runs SetupInstaller without the wizard in a temporary home and checks what it writes, what it
 * tells its host and what each failure leaves on disk and in the registry. InstallerHome points
 * HOME and the XDG folders into its temporary folder and fills a SetupEnvironment with the
 * payload. Watching turns a Seen record into the host callbacks, so the folder-ready call, each
 * written file's number, notices and beeps are all recorded. Install takes a destination, a flag
 * and the host and returns an Outcome. The tests then compare the removal list, Uninstall.txt and
 * the registry key.
 */
#include "setup/SetupInstaller.h"

#include "platform/ProductInfo.h"
#include "platform/Registry.h"
#include "setup/SetupPayload.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A home of its own, so the steps reach no real user's desktop, menus or registry.
struct InstallerHome {
    QTemporaryDir Root;
    // Root is declared before Registry, so it is already constructed when its path is taken;
    // swapping the two would call filePath on an unconstructed QTemporaryDir.
    QString Registry = Root.filePath("config/Tessaline/registry.reg");
    SetupEnvironment Env;

    InstallerHome() {
        // Environment variables are process-wide, so each new home replaces the previous test's
        // settings before the installer reads them.
        qputenv("HOME", QFile::encodeName(Root.filePath("home")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Root.filePath("config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(Root.filePath("data")));
        QDir().mkpath(Root.filePath("home/Desktop"));
        Env.Resources = SetupPayloadResources();
        Env.InstallList = SetupPayloadInstallList();
        Env.RegistryPath = Registry;
    }
};

// What the host saw of one installation.
struct Seen {
    bool FolderReady = false;
    QList<int> Written;
    QStringList Notices;
    int Beeps = 0;
};

// A leaveAfter of -1 never leaves; otherwise KeepGoing turns false once that many files are
// recorded, e.g. with 3, after files 1, 2 and 3 the count 3 is no longer below 3.
SetupInstaller::Host Watching(Seen &seen, int leaveAfter = -1) {
    SetupInstaller::Host host;
    // Every callback holds a reference to seen, so the Seen must outlive the returned host.
    host.FolderReady = [&seen] { seen.FolderReady = true; };
    host.KeepGoing = [&seen, leaveAfter] {
        return leaveAfter < 0 || seen.Written.size() < leaveAfter;
    };
    host.FileWritten = [&seen](int n, const QString &) { seen.Written << n; };
    host.Notice = [&seen](const QString &text) { seen.Notices << text; };
    host.Beep = [&seen] { ++seen.Beeps; };
    return host;
}

} // namespace

TEST(SetupInstaller, InstallsWithoutAWindowAndListsWhatItWrote) {
    InstallerHome home;
    const QString dir = home.Root.filePath("Stillreel") + "/";
    SetupInstaller installer(home.Env);
    Seen seen;
    // The destination is given without a trailing slash; InstallDir reports it with one added.
    ASSERT_EQ(installer.Install(home.Root.filePath("Stillreel"), true, Watching(seen)),
              SetupInstaller::Outcome::Completed);
    EXPECT_TRUE(seen.FolderReady);
    EXPECT_EQ(seen.Written.size(), ProductFileNames().size());
    EXPECT_TRUE(seen.Notices.isEmpty());
    EXPECT_EQ(seen.Beeps, 0);
    EXPECT_EQ(installer.InstallDir(), dir);

    // List order: the marker, the product files in install order, the desktop entry, one menu
    // entry per programs group entry, and Uninstall.txt last.
    QStringList expected{kRemovalListMarker};
    for (const QString &name : ProductFileNames())
        expected << dir + name;
    expected << home.Root.filePath("home/Desktop/Stillreel.desktop");
    for (const QString &entry : kProgramsGroupEntries)
        expected << home.Root.filePath("data/applications/Stillreel/") + entry + ".desktop";
    expected << dir + "Uninstall.txt";
    EXPECT_EQ(installer.RemovalList(), expected);
    // Only root's list is longer, by the icon it puts in the system's theme.
    EXPECT_EQ(expected.size() + 1, LongestRemovalList());

    QFile list(dir + "Uninstall.txt");
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    // The file is the list joined with CRLF plus a final CRLF, in UTF-8; this is the form the UI
    // test splits.
    EXPECT_EQ(list.readAll(), (expected.join("\r\n") + "\r\n").toUtf8());
    EXPECT_EQ(RegistryFile(home.Registry).ReadString(kUninstallKey, "InstallLocation"), dir);
}

struct OutcomeCase {
    const char *name;
    const char *destination; // below the temporary root; "/" starts an absolute one
    std::function<void(const QString &root)> prepare;
    SetupInstaller::Outcome expected;
    // How many FileWritten calls the host must see before the outcome.
    int filesWritten;
};

// In the last case, Unreel is the third entry, so two files are written and the third fails on the
// folder in its place.
const OutcomeCase kOutcomes[] = {
    {"relative folder", "relative/Stillreel", nullptr, SetupInstaller::Outcome::FolderFailed, 0},
    {"line break in the folder", "/Still\nreel", nullptr, SetupInstaller::Outcome::FolderFailed, 0},
    {"folder below a file", "/blocker/Stillreel",
     [](const QString &root) {
         QFile f(root + "/blocker");
         f.open(QIODevice::WriteOnly);
     },
     SetupInstaller::Outcome::FolderFailed, 0},
    {"LibAV is a link", "/Stillreel",
     [](const QString &root) {
         QDir().mkpath(root + "/Stillreel");
         QDir().mkpath(root + "/elsewhere");
         QFile::link(root + "/elsewhere", root + "/Stillreel/LibAV");
     },
     SetupInstaller::Outcome::Stopped, 0},
    {"a folder where the uninstaller goes", "/Stillreel",
     [](const QString &root) { QDir().mkpath(root + "/Stillreel/Unreel"); },
     SetupInstaller::Outcome::ExtractionFailed, 2},
};

TEST(SetupInstaller, ReportsEachWayItCanFail) {
    for (const auto &c : kOutcomes) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh home, so no file or registry entry carries over between cases.
        InstallerHome home;
        if (c.prepare)
            c.prepare(home.Root.path());
        // A destination without a leading "/" stays relative to the working directory; the check
        // below makes sure no "relative" folder appears there.
        const QString destination = c.destination[0] == '/'
                                        ? home.Root.path() + QString::fromUtf8(c.destination)
                                        : QString::fromUtf8(c.destination);
        SetupInstaller installer(home.Env);
        Seen seen;
        EXPECT_EQ(installer.Install(destination, true, Watching(seen)), c.expected);
        EXPECT_EQ(seen.Written.size(), c.filesWritten);
        // On any failure there is no uninstall key and no Uninstall.txt.
        EXPECT_FALSE(RegistryFile(home.Registry).KeyExists(kUninstallKey));
        EXPECT_FALSE(QFile::exists(home.Root.filePath("Stillreel/Uninstall.txt")));
        EXPECT_FALSE(QDir("relative").exists());
        if (c.expected == SetupInstaller::Outcome::Stopped) {
            EXPECT_TRUE(installer.Error().contains("LibAV is a link"))
                << installer.Error().toStdString();
        }
        // The link's target stays empty, so nothing is written through a linked LibAV.
        EXPECT_TRUE(QDir(home.Root.filePath("elsewhere")).isEmpty());
    }
}

// KeepGoing is asked between files: after files 1 to 3 it says no, so Unreel exists but the fourth
// file, the list, the desktop entry and the registry key do not.
TEST(SetupInstaller, LeavingMidwayStopsBetweenTwoFiles) {
    InstallerHome home;
    SetupInstaller installer(home.Env);
    Seen seen;
    EXPECT_EQ(installer.Install(home.Root.filePath("Stillreel"), true, Watching(seen, 3)),
              SetupInstaller::Outcome::Abandoned);
    EXPECT_EQ(seen.Written, QList<int>({1, 2, 3}));
    EXPECT_TRUE(QFile::exists(home.Root.filePath("Stillreel/Unreel")));
    EXPECT_FALSE(QFile::exists(home.Root.filePath("Stillreel/") + ProductFileNames()[3]));
    EXPECT_FALSE(QFile::exists(home.Root.filePath("Stillreel/Uninstall.txt")));
    EXPECT_FALSE(QFile::exists(home.Root.filePath("home/Desktop/Stillreel.desktop")));
    EXPECT_FALSE(RegistryFile(home.Registry).KeyExists(kUninstallKey));
}

// A plain file where the menu folder would go makes that folder impossible to create.
TEST(SetupInstaller, AStartMenuThatCannotBeMadeIsANoticeAndTheRestGoesOn) {
    InstallerHome home;
    QDir().mkpath(home.Root.filePath("data"));
    QFile blocker(home.Root.filePath("data/applications"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SetupInstaller installer(home.Env);
    Seen seen;
    EXPECT_EQ(installer.Install(home.Root.filePath("Stillreel"), false, Watching(seen)),
              SetupInstaller::Outcome::Completed);
    EXPECT_EQ(seen.Notices, QStringList{"Error! Can not create Start Menu Folder!"});
    // With the flag false, the list holds only the marker, the product files and Uninstall.txt,
    // with no desktop or menu entries; the registry key is still written.
    EXPECT_EQ(installer.RemovalList().size(), 1 + ProductFileNames().size() + 1);
    EXPECT_TRUE(RegistryFile(home.Registry).KeyExists(kUninstallKey));
}
