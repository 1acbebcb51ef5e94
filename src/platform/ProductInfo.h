#pragma once

#include <QString>
#include <QStringList>

// The product's facts that the setup writes and the uninstaller reads back: they must agree,
// so each is written down once, here.

// The maker's addresses and name: the setup's links, uninstall entry and the page opened at
// the end; the uninstaller's page opened when it is done.
inline const QString kPublisher = QStringLiteral("Tessaline");
inline const QString kMakerSiteUrl = QStringLiteral("https://www.tessaline.example/");
inline const QString kProductPageUrl = QStringLiteral("https://www.tessaline.example/stillreel/");
inline const QString kWelcomePageUrl =
    QStringLiteral("https://www.tessaline.example/stillreel/welcome/");

// The uninstall entry, below HKEY_CURRENT_USER.
inline const QString kUninstallKey =
    QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Stillreel");
inline const QString kInstallLocationValue = QStringLiteral("InstallLocation");

// The removal list: its file name in the installation folder and its first line.
inline const QString kRemovalListName = QStringLiteral("Uninstall.txt");
inline const QString kRemovalListMarker = QStringLiteral("Lumenfold Uninstall");

// The program's name, which is also the name of its desktop entry and of its Programs group.
inline const QString kProductName = QStringLiteral("Stillreel");

// Where the program keeps its settings file, below the user's documents folder; the
// uninstaller takes the file and the folders away again when they hold nothing else.
inline const QString kSettingsSubfolder = QStringLiteral("Tessaline/Stillreel");
inline const QString kSettingsFileName = QStringLiteral("Setup.ini");

// The program's icon among the installed files, and its name in an icon theme.
inline const QString kProductIconName = QStringLiteral("Stillreel.svg");
inline const QString kThemeIconName = QStringLiteral("stillreel");

// The entries of the Programs group, in the order the removal list names them.
inline const QStringList kProgramsGroupEntries = {
    QStringLiteral("Stillreel"), QStringLiteral("Stillreel HELP"), QStringLiteral("Uninstall"),
    QStringLiteral("Stillreel on the Web")};

// The files the setup installs, relative to the installation folder, in the order it writes
// them: the help file, the programs, the libraries in "LibAV/" and the program's icon.
// Generated at build time from the libraries the programs were built with.
QStringList ProductFileNames();

// The longest removal list the setup writes: the marker, the files, the desktop entry, the
// Programs group entries, the icon in the system's theme and the list itself.
inline qsizetype LongestRemovalList() {
    return 1 + ProductFileNames().size() + 1 + kProgramsGroupEntries.size() + 1 + 1;
}
