#pragma once

#include "fixtures/ChildByName.h"
#include "platform/Registry.h"
#include "setup/LibraryCheck.h"
#include "setup/SetupEnvironment.h"
#include "setup/SetupPayload.h"
#include "setup/SetupWizard.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

// A home of its own for one test: HOME and the XDG folders point into a temporary folder,
// so nothing a test installs can reach the real user's files, menus or registry.
struct SetupTestHome {
    QTemporaryDir Root;
    QString Home, Documents, Desktop, Programs, Registry;
    QString SystemData; // stands in for /usr/local/share
    QStringList Started;
    QList<QUrl> Opened;
    // Who runs the setup: a user who may administer the system through sudo, but runs it as
    // themselves, unless a test makes it root.
    ProcessIdentity Identity{1000, {"users", "sudo"}};
    bool Win64 = false;
    QStringList LibraryFolders = LoaderFolders();

    SetupTestHome() {
        Home = Root.filePath("home");
        Documents = Home + "/Documents";
        Desktop = Home + "/Desktop";
        Programs = Root.filePath("data/applications/");
        SystemData = Root.filePath("usr-local-share");
        QDir().mkpath(Documents);
        QDir().mkpath(Desktop);
        qputenv("HOME", QFile::encodeName(Home));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Root.filePath("config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(Root.filePath("data")));
        Registry = RegistryFile::DefaultPath();
    }

    void RunAsRoot(bool root) {
        Identity = root ? ProcessIdentity{0, {"root"}} : ProcessIdentity{1000, {"users", "sudo"}};
    }

    SetupEnvironment Environment() {
        SetupEnvironment env;
        env.Resources = SetupPayloadResources();
        env.InstallList = SetupPayloadInstallList();
        env.RegistryPath = Registry;
        env.SystemDataFolder = SystemData;
        env.Identity = [this] { return Identity; };
        env.LibraryFolders = [this] { return LibraryFolders; };
        env.IsWin64 = [this] { return Win64; };
        env.StartProgram = [this](const QString &p) {
            Started << p;
            return true;
        };
        env.OpenUrl = [this](const QUrl &u) { Opened << u; };
        return env;
    }
};

// Clicks a check box or option button on its indicator, where a user would.
inline void ClickBox(QAbstractButton *box) {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(7, box->height() / 2));
}

// Walks the wizard from the Welcome page to the Ready page as a user would.
inline void DriveToReady(SetupWizard &form, const QString &destination, bool desktopIcon = true) {
    QTest::mouseClick(Child<QPushButton>(form, "Button1"), Qt::LeftButton);
    ClickBox(Child<QRadioButton>(form, "RadioButton1"));
    QTest::mouseClick(Child<QPushButton>(form, "Button13"), Qt::LeftButton);
    Child<QLineEdit>(form, "Edit1")->selectAll();
    QTest::keyClicks(Child<QLineEdit>(form, "Edit1"), destination);
    QTest::mouseClick(Child<QPushButton>(form, "Button3"), Qt::LeftButton);
    if (Child<QCheckBox>(form, "CheckBox1")->isChecked() != desktopIcon)
        ClickBox(Child<QCheckBox>(form, "CheckBox1"));
    QTest::mouseClick(Child<QPushButton>(form, "Button7"), Qt::LeftButton);
}

inline QByteArray ReadFile(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}
