/*
 * Finds the user's documents, desktop and programs folders and builds paths below a given data
 * folder. The desktop comes from user-dirs.dirs in the configuration folder, through
 * XdgDesktopFolder and UserDirValue, with home/Desktop as the fallback; the other two come from
 * QStandardPaths. Every result goes through WithoutTrailingSlash, except where a trailing "/" is
 * added on purpose.
 */
#include "platform/SpecialFolders.h"

#include "platform/ProductInfo.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

// "/" alone stays "/", and "/home/a//" becomes "/home/a".
QString WithoutTrailingSlash(QString path) {
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

namespace {

// The value of one line of user-dirs.dirs (`XDG_DESKTOP_DIR="$HOME/Desktop"`): a quoted
// path that is either absolute or starts with $HOME. Anything else is not a folder.
QString UserDirValue(QString value, const QString &home) {
    value = value.trimmed();
    if (value.size() < 2 || !value.startsWith(u'"') || !value.endsWith(u'"'))
        return {};
    QString path;
    const QString quoted = value.mid(1, value.size() - 2);
    for (qsizetype i = 0; i < quoted.size(); ++i) {
        // A backslash makes the next character literal; a lone backslash at the end is kept.
        if (quoted[i] == u'\\' && i + 1 < quoted.size())
            ++i;
        path += quoted[i];
    }
    // With home "/home/a", "$HOME/Desktop" becomes "/home/a/Desktop"; "$HOMEX" is not replaced,
    // stays relative and is rejected below.
    if (path.startsWith(QStringLiteral("$HOME")) && (path.size() == 5 || path[5] == u'/'))
        path = home + path.mid(5);
    for (QChar c : path)
        if (c.unicode() < 0x20)
            return {};
    return QDir::isAbsolutePath(path) ? QDir::cleanPath(path) : QString();
}

} // namespace

QString XdgDesktopFolder(const QString &home, const QString &configHome) {
    QFile file(configHome + QStringLiteral("/user-dirs.dirs"));
    if (file.open(QIODevice::ReadOnly)) {
        // Read at most what a real file of a dozen lines could hold.
        const QString text = QString::fromUtf8(file.read(64 * 1024));
        for (const QString &line : text.split(u'\n')) {
            const QString trimmed = line.trimmed();
            if (!trimmed.startsWith(QStringLiteral("XDG_DESKTOP_DIR=")))
                continue;
            // 16 is the length of "XDG_DESKTOP_DIR="; a line with an unusable value is skipped,
            // and a later line may still give the folder.
            const QString folder = UserDirValue(trimmed.mid(16), home);
            if (!folder.isEmpty())
                return WithoutTrailingSlash(folder);
        }
    }
    return WithoutTrailingSlash(home) + QStringLiteral("/Desktop");
}

QString GetSpecialFolder(SpecialFolder folder) {
    QString path;
    switch (folder) {
    case SpecialFolder::Documents:
        path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        break;
    case SpecialFolder::Desktop: {
        const QString home = QDir::homePath();
        QString config = QFile::decodeName(qgetenv("XDG_CONFIG_HOME"));
        // An unset or relative XDG_CONFIG_HOME is ignored in favour of ~/.config.
        if (!QDir::isAbsolutePath(config))
            config = home + QStringLiteral("/.config");
        path = XdgDesktopFolder(home, config);
        break;
    }
    case SpecialFolder::Programs:
        path = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
        break;
    }
    // An unknown location stays an empty string.
    return WithoutTrailingSlash(path);
}

QString GetProgramsFolder() {
    const QString folder = GetSpecialFolder(SpecialFolder::Programs);
    // An unknown folder stays empty rather than becoming "/", so ProgManClient::Connect fails
    // instead of working on the root.
    return folder.isEmpty() ? QString() : folder + u'/';
}

QString ProgramsFolderIn(const QString &dataFolder) {
    return WithoutTrailingSlash(dataFolder) + QStringLiteral("/applications/");
}

// "/usr/share/" gives "/usr/share/icons/hicolor/scalable/apps/" followed by the theme icon name
// and ".svg".
QString ThemeIconFileIn(const QString &dataFolder) {
    return WithoutTrailingSlash(dataFolder) + QStringLiteral("/icons/hicolor/scalable/apps/") +
           kThemeIconName + QStringLiteral(".svg");
}

QString GetProgramFilesFolder() {
    return QStringLiteral("/opt");
}
