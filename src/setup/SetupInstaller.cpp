/*
 * Installs the carried files into a chosen folder and records everything it made so that it can be
 * removed later. Install checks and creates the folder and its LibAV subfolder, then writes each
 * install-list entry through WriteEntry. It adds the desktop and menu entries, then saves the
 * removal list and writes the uninstall registry values. The Host callbacks report progress and
 * can abandon the run between steps. Every step shares Dir and Removal: Dir ends in '/' before
 * paths are built from it, and each step adds the paths it made to Removal.
 */
#include "setup/SetupInstaller.h"

#include "platform/Administrator.h"
#include "platform/DesktopFolder.h"
#include "platform/FolderHandle.h"
#include "platform/PlatformError.h"
#include "platform/ProductInfo.h"
#include "platform/Registry.h"
#include "platform/ShellLink.h"
#include "platform/SpecialFolders.h"
#include "platform/VideoFileTypes.h"
#include "setup/SetupPayload.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Documents are read-write for the owner and readable by everyone; programs are also executable by
// everyone.
constexpr mode_t kDocumentMode = 0644;
constexpr mode_t kProgramMode = 0755;

// The kinds of video the program opens, offered to file managers for "Open with".
const QStringList kVideoTypes = VideoMimeTypes();

const QString kLibAV = QStringLiteral("LibAV");

// The menu sections the program belongs in: it works on video and makes pictures.
const QStringList kMenuCategories = {QStringLiteral("AudioVideo"), QStringLiteral("Video"),
                                     QStringLiteral("Graphics")};

// A relative folder would land wherever the setup happened to be started from, and the
// uninstaller could not find it again; a control character (a line break above all) would
// split its lines in the removal list into other paths.
bool IsUsableFolder(const QString &folder) {
    if (!QDir::isAbsolutePath(folder))
        return false;
    // Rejects, for example, a tab (0x09) or DEL (0x7f) anywhere in the path.
    for (QChar c : folder)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

bool IsProgram(const EmbeddedResource &resource) {
    // A resource counts as a program when it starts with the ELF magic bytes; anything shorter
    // than four bytes is a document.
    return resource.Size >= 4 && std::memcmp(resource.Data,
                                             "\x7f"
                                             "ELF",
                                             4) == 0;
}

} // namespace

SetupInstaller::SetupInstaller(const SetupEnvironment &environment) : Env(environment) {}

SetupInstaller::Outcome SetupInstaller::Install(const QString &destination, bool desktopIcon,
                                                const Host &host) {
    // Cleared first so that a second call to Install starts without earlier paths or errors.
    Removal.clear();
    LastError.clear();
    Dir = destination;
    if (!IsUsableFolder(Dir) || !QDir().mkpath(Dir))
        return Outcome::FolderFailed;
    if (host.FolderReady)
        host.FolderReady();
    if (!Dir.endsWith(u'/'))
        Dir += u'/';

    const FolderHandle installFolder = FolderHandle::Open(Dir);
    const QString libav = Dir + kLibAV;
    struct stat st {};
    // Checked through the open folder without following links, so a link named LibAV stops the
    // setup instead of sending the libraries elsewhere.
    const bool libavIsLink =
        installFolder.IsOpen() &&
        ::fstatat(installFolder.Descriptor(), "LibAV", &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(st.st_mode);
    if (libavIsLink) {
        LastError = QStringLiteral("The folder %1 is a link to another place. Setup writes the "
                                   "libraries only into a folder of its own: remove the link "
                                   "or choose another destination.")
                        .arg(libav);
        return Outcome::Stopped;
    }
    // EEXIST is accepted so a reinstall reuses LibAV; opening it as a subfolder confirms it can be
    // entered.
    if (!installFolder.IsOpen() ||
        (::mkdirat(installFolder.Descriptor(), "LibAV", 0755) != 0 && errno != EEXIST) ||
        !installFolder.Subfolder(kLibAV).IsOpen()) {
        LastError = QStringLiteral("Cannot create the folder %1.").arg(libav);
        return Outcome::Stopped;
    }

    Removal << kRemovalListMarker;
    for (int n = 1; n <= FileCount(); ++n) {
        // KeepGoing is asked before and after each file, so a cancel takes effect between files;
        // in that case the removal list is not saved.
        if (host.KeepGoing && !host.KeepGoing())
            return Outcome::Abandoned;
        if (!WriteEntry(installFolder, n))
            return Outcome::ExtractionFailed;
        const QString path = Dir + Env.InstallList[n - 1];
        Removal << path;
        if (host.FileWritten)
            host.FileWritten(n, path);
        if (host.KeepGoing && !host.KeepGoing())
            return Outcome::Abandoned;
    }

    if (desktopIcon)
        CreateDesktopIcon(host);
    CreateStartMenuShortcuts(host);
    if (host.KeepGoing && !host.KeepGoing())
        return Outcome::Abandoned;

    // The removal list names itself, so it is removed along with the rest.
    Removal << Dir + kRemovalListName;
    try {
        // If saving the list throws, no uninstall entry is written.
        SaveRemovalList(installFolder);
        WriteUninstallEntry();
    } catch (const PlatformError &e) {
        LastError = e.Message;
        return Outcome::Stopped;
    }
    return Outcome::Completed;
}

const EmbeddedResource *SetupInstaller::Entry(int n) const {
    return InstallListEntry(Env.Resources, n);
}

int SetupInstaller::RequiredMegabytes() const {
    constexpr qint64 kMegabyte = 1024 * 1024;
    qint64 bytes = 0;
    for (int n = 1; n <= FileCount(); ++n)
        if (const EmbeddedResource *resource = Entry(n))
            bytes += qint64(resource->Size);
    // Rounded up: 1,048,577 bytes in all needs 2 megabytes; entries without a resource add
    // nothing.
    return int((bytes + kMegabyte - 1) / kMegabyte);
}

bool SetupInstaller::WriteEntry(const FolderHandle &installFolder, int n) {
    const EmbeddedResource *resource = Entry(n);
    if (!resource)
        return false;
    // Every folder on the way is entered without following a link, and the file is
    // written beside its final name and renamed over it: a link planted at the name or in
    // place of a folder is replaced or refused, never written through.
    const QStringList parts = Env.InstallList[n - 1].split(u'/');
    FolderHandle subfolder;
    const FolderHandle *folder = &installFolder;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        subfolder = folder->Subfolder(parts[i]);
        folder = &subfolder;
    }
    try {
        // Programs and libraries are runnable as they were when they were packed; documents
        // are not.
        WriteReplacing(
            *folder, parts.last(), QByteArrayView(resource->Data, qsizetype(resource->Size)),
            IsProgram(*resource) ? kProgramMode : kDocumentMode, Dir + Env.InstallList[n - 1]);
    } catch (const PlatformError &) {
        return false;
    }
    return true;
}

void SetupInstaller::CreateDesktopIcon(const Host &host) {
    ShellLink link;
    link.Target = Dir + kProductName;
    link.WorkingFolder = Dir;
    link.Icon = Dir + kProductIconName;
    link.OpensTypes = kVideoTypes;
    link.Categories = kMenuCategories;
    const QString desktop = DesktopFolder(Env.RegistryPath);
    // An account that has never had a desktop session has no desktop folder yet; the one
    // its settings name is made, as the desktop would make it.
    if (!IsUsableFolder(desktop) || !(QFileInfo(desktop).isDir() || QDir().mkpath(desktop))) {
        if (host.Notice)
            host.Notice(QStringLiteral("Cannot create the desktop folder %1, so no desktop icon "
                                       "was made.")
                            .arg(desktop));
        return;
    }
    const QString entry = kProductName + kLinkExtension;
    const QString path = desktop + u'/' + entry;
    try {
        // Desktops offer to launch only entries that are executable.
        WriteReplacing(FolderHandle::Open(desktop), entry,
                       DesktopEntryText(link, kProductName).toUtf8(), kProgramMode, path);
    } catch (const PlatformError &) {
        // A failed write only beeps, and the path is still added to Removal.
        if (host.Beep)
            host.Beep();
    }
    Removal << path;
}

void SetupInstaller::CreateStartMenuShortcuts(const Host &host) {
    // An administrator puts the menu group below the system data folder for every user; anyone
    // else uses their own Programs folder, which is empty when unknown.
    const QString programs =
        ForEveryUser() ? ProgramsFolderIn(Env.SystemDataFolder) : GetProgramsFolder();
    const QString group = programs + kProductName + u'/';
    if (programs.isEmpty() || !QDir().mkpath(group)) {
        if (host.Notice)
            host.Notice(QStringLiteral("Error! Can not create Start Menu Folder!"));
        return;
    }
    QStringList links;
    for (const QString &name : kProgramsGroupEntries)
        links << group + name + kLinkExtension;
    // The first four names of kProgramsGroupEntries are taken as the program, help, uninstall and
    // web entries, in that order.
    const QString &program = links[0], &help = links[1], &uninstall = links[2], &web = links[3];
    const QString themeIcon = ForEveryUser() ? InstallThemeIcon() : QString();
    // When the theme icon was installed, menus look it up by name; otherwise they get the icon
    // file in the install folder.
    const QString icon = themeIcon.isEmpty() ? Dir + kProductIconName : kThemeIconName;
    ShellLink programLink;
    programLink.Target = Dir + kProductName;
    programLink.Icon = icon;
    programLink.OpensTypes = kVideoTypes;
    programLink.Categories = kMenuCategories;
    // A menu shows this entry among every other program's, where "Uninstall" alone would
    // not say what it removes.
    ShellLink uninstallLink;
    uninstallLink.Target = Dir + QStringLiteral("Unreel");
    uninstallLink.Name = QStringLiteral("Uninstall ") + kProductName;
    uninstallLink.Icon = icon;
    uninstallLink.Categories = kMenuCategories;
    try {
        CreateShortcut(kMakerSiteUrl, {}, web, {});
        CreateShortcut(uninstallLink, uninstall);
        CreateShortcut(Dir + QStringLiteral("Stillreel Help.html"), {}, help, {});
        CreateShortcut(programLink, program);
    } catch (const PlatformError &) {
        // If any shortcut fails, neither the links nor the theme icon are added to Removal.
        return;
    }
    Removal << links;
    if (!themeIcon.isEmpty())
        Removal << themeIcon;
}

bool SetupInstaller::ForEveryUser() const {
    // Without an Identity callback, the setup counts as not running as an administrator.
    return Env.Identity && IsAdministrator(Env.Identity());
}

QString SetupInstaller::InstallThemeIcon() {
    const QString path = ThemeIconFileIn(Env.SystemDataFolder);
    const QString folder = QFileInfo(path).absolutePath();
    // indexOf gives -1 when the icon is not in the list, which makes n zero and leaves the icon
    // unset.
    const int n = int(Env.InstallList.indexOf(kProductIconName)) + 1;
    const EmbeddedResource *icon = n > 0 ? Entry(n) : nullptr;
    if (!icon || !QDir().mkpath(folder))
        return {};
    try {
        WriteReplacing(FolderHandle::Open(folder), QFileInfo(path).fileName(),
                       QByteArrayView(icon->Data, qsizetype(icon->Size)), kDocumentMode, path);
    } catch (const PlatformError &) {
        return {};
    }
    return path;
}

void SetupInstaller::SaveRemovalList(const FolderHandle &installFolder) {
    QByteArray bytes;
    for (const QString &line : Removal)
        bytes += line.toUtf8() + "\r\n";
    WriteReplacing(installFolder, kRemovalListName, bytes, kDocumentMode, Dir + kRemovalListName);
}

void SetupInstaller::WriteUninstallEntry() {
    RegistryFile registry(Env.RegistryPath);
    registry.CreateKey(kUninstallKey);
    // Each pair is a value name and its string under kUninstallKey; the uninstall command is
    // quoted so that a Dir with spaces stays one path.
    const QString values[][2] = {
        {QStringLiteral("DisplayName"), kProductName},
        {QStringLiteral("UninstallString"), u'"' + Dir + QStringLiteral("Unreel") + u'"'},
        {QStringLiteral("DisplayIcon"), Dir + kProductName},
        {kInstallLocationValue, Dir},
        {QStringLiteral("Publisher"), kPublisher},
        {QStringLiteral("URLInfoAbout"), kProductPageUrl},
        {QStringLiteral("HelpLink"), kProductPageUrl},
        {QStringLiteral("URLUpdateInfo"), kProductPageUrl},
    };
    for (const auto &value : values)
        registry.WriteString(kUninstallKey, value[0], value[1]);
}
