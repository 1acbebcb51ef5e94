#pragma once

#include <QString>
#include <QStringList>

// Shell links are freedesktop desktop entries. What a link points at decides its kind: a
// web address becomes a Link entry with that URL, an executable file an Application entry
// that runs it, and any other file (a document) a Link entry with its file:// URL.
struct ShellLink {
    QString Target;
    QStringList Arguments;
    QString WorkingFolder; // defaults to the target's folder
    QString Description;
    QString Icon; // an icon file or an icon theme's name, shown by desktops and menus
    // For a program: the kinds of file it opens (MIME types). With any, desktops offer the
    // program for such files and hand it the chosen file after its arguments.
    QStringList OpensTypes;
    QString Name;           // what menus show; empty: the link file's name
    QStringList Categories; // for a program: the menu sections it appears in
};

// The file name shortcuts end in on this platform.
inline const QString kLinkExtension = QStringLiteral(".desktop");

// The complete text of the desktop entry for `link`, shown under the name `name`.
QString DesktopEntryText(const ShellLink &link, const QString &name);

// One argument of an Exec key, quoted as freedesktop desktop entries require and
// escaped again for the string value it sits in.
QString QuoteExecArgument(const QString &argument);

// Writes `link` to `file` (any name); throws PlatformError when it cannot.
void SaveShellLink(const ShellLink &link, const QString &file);

// Writes a desktop entry for `target` to `linkFile`, which must end in ".desktop" (in any
// case); any other name is refused with "EXT name only is 'LNK'!". Throws PlatformError.
void CreateShortcut(const QString &target, const QStringList &arguments, const QString &linkFile,
                    const QString &description);
void CreateShortcut(const ShellLink &link, const QString &linkFile);
