#include "setup/SetupInstaller.h"

#include "platform/DesktopFolder.h"
#include "platform/FolderHandle.h"
#include "platform/PlatformError.h"
#include "platform/ProductInfo.h"
#include "platform/Registry.h"
#include "platform/ShellLink.h"
#include "platform/SpecialFolders.h"
#include "platform/VideoFileTypes.h"

#include <QDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

constexpr mode_t kDocumentMode = 0644;
constexpr mode_t kProgramMode = 0755;

// The kinds of video the program opens, offered to file managers for "Open with".
const QStringList kVideoTypes = VideoMimeTypes();

const QString kLibAV = QStringLiteral("LibAV");

// A relative folder would land wherever the setup happened to be started from, and the
// uninstaller could not find it again; a control character (a line break above all) would
// split its lines in the removal list into other paths.
bool IsUsableFolder(const QString &folder) {
    if (!QDir::isAbsolutePath(folder))
        return false;
    for (QChar c : folder)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

bool IsProgram(const EmbeddedResource &resource) {
    return resource.Size >= 4 && std::memcmp(resource.Data,
                                             "\x7f"
                                             "ELF",
                                             4) == 0;
}

} // namespace

SetupInstaller::SetupInstaller(const SetupEnvironment &environment) : Env(environment) {}

SetupInstaller::Outcome SetupInstaller::Install(const QString &destination, bool desktopIcon,
                                                const Host &host) {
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
    if (!installFolder.IsOpen() ||
        (::mkdirat(installFolder.Descriptor(), "LibAV", 0755) != 0 && errno != EEXIST) ||
        !installFolder.Subfolder(kLibAV).IsOpen()) {
        LastError = QStringLiteral("Cannot create the folder %1.").arg(libav);
        return Outcome::Stopped;
    }

    Removal << kRemovalListMarker;
    for (int n = 1; n <= FileCount(); ++n) {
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

    Removal << Dir + kRemovalListName;
    try {
        SaveRemovalList(installFolder);
        WriteUninstallEntry();
    } catch (const PlatformError &e) {
        LastError = e.Message;
        return Outcome::Stopped;
    }
    return Outcome::Completed;
}

bool SetupInstaller::WriteEntry(const FolderHandle &installFolder, int n) {
    const EmbeddedResource *resource =
        Env.Resources.Find(QStringLiteral("%1A").arg(n), QStringLiteral("A%1").arg(n));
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
    const QString desktop = DesktopFolder(Env.RegistryPath);
    const QString entry = kProductName + kLinkExtension;
    const QString path = desktop + u'/' + entry;
    try {
        // Desktops offer to launch only entries that are executable.
        WriteReplacing(FolderHandle::Open(desktop), entry,
                       DesktopEntryText(link, kProductName).toUtf8(), kProgramMode, path);
    } catch (const PlatformError &) {
        if (host.Beep)
            host.Beep();
    }
    Removal << path;
}

void SetupInstaller::CreateStartMenuShortcuts(const Host &host) {
    const QString programs = GetProgramsFolder();
    const QString group = programs + kProductName + u'/';
    if (programs.isEmpty() || !QDir().mkpath(group)) {
        if (host.Notice)
            host.Notice(QStringLiteral("Error! Can not create Start Menu Folder!"));
        return;
    }
    QStringList links;
    for (const QString &name : kProgramsGroupEntries)
        links << group + name + kLinkExtension;
    const QString &program = links[0], &help = links[1], &uninstall = links[2], &web = links[3];
    ShellLink programLink;
    programLink.Target = Dir + kProductName;
    programLink.Icon = Dir + kProductIconName;
    programLink.OpensTypes = kVideoTypes;
    try {
        CreateShortcut(kMakerSiteUrl, {}, web, {});
        CreateShortcut(Dir + QStringLiteral("Unreel"), {}, uninstall, {});
        CreateShortcut(Dir + QStringLiteral("Stillreel Help.html"), {}, help, {});
        CreateShortcut(programLink, program);
    } catch (const PlatformError &) {
        return;
    }
    Removal << links;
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
