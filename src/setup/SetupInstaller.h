#pragma once

#include "setup/SetupEnvironment.h"

#include <QString>
#include <QStringList>

#include <functional>

class FolderHandle;

// The installation itself, without a window: writes the carried files into the chosen
// folder, makes the shortcuts, saves the removal list and registers the uninstall entry.
// The wizard shows its progress and asks the user; everything it decides is here.
class SetupInstaller {
  public:
    enum class Outcome {
        Completed,
        FolderFailed,     // the folder cannot be made (or is no usable absolute path)
        ExtractionFailed, // a carried file could not be written
        Stopped,          // a step that cannot be retried failed; Error() says why
        Abandoned,        // the user left during the installation
    };

    // How the installation talks to whoever shows it.
    struct Host {
        std::function<void()> FolderReady;                           // files are about to go in
        std::function<bool()> KeepGoing;                             // false: the user left
        std::function<void(int n, const QString &path)> FileWritten; // entry n (from 1) is in
        std::function<void(const QString &text)> Notice;             // a plain message
        std::function<void()> Beep;
    };

    explicit SetupInstaller(const SetupEnvironment &environment);

    // Installs into `destination`, with the desktop shortcut when `desktopIcon`.
    Outcome Install(const QString &destination, bool desktopIcon, const Host &host);

    // The installation folder with its trailing "/", once the folder is known to exist.
    const QString &InstallDir() const { return Dir; }
    // The lines of the removal list as far as the installation got.
    const QStringList &RemovalList() const { return Removal; }
    // Why the installation stopped, for Outcome::Stopped.
    const QString &Error() const { return LastError; }
    int FileCount() const { return int(Env.InstallList.size()); }
    // The room the installed files take, in whole megabytes (rounded up).
    int RequiredMegabytes() const;

  private:
    // The carried file of install-list entry n (from 1); null when the setup lacks it.
    const EmbeddedResource *Entry(int n) const;
    bool WriteEntry(const FolderHandle &installFolder, int n);
    void CreateDesktopIcon(const Host &host);
    void CreateStartMenuShortcuts(const Host &host);
    // Root's menu entries are for every user, and so is the icon they name; returns what
    // the entries name as their icon.
    QString InstallThemeIcon();
    bool ForEveryUser() const;
    void SaveRemovalList(const FolderHandle &installFolder);
    void WriteUninstallEntry();

    SetupEnvironment Env;
    QString Dir;
    QStringList Removal;
    QString LastError;
};
