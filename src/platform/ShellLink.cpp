/*
 * Turns a ShellLink into a freedesktop desktop entry and writes it to a file. DesktopEntryText
 * picks the entry's kind from the target and escapes each value with EscapeString; SaveShellLink
 * chooses the name shown and writes the text through QSaveFile, which replaces the file only on
 * commit. The CreateShortcut overloads require the ".desktop" ending and then call SaveShellLink.
 */
#include "platform/ShellLink.h"

#include "platform/PlatformError.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

namespace {

// The scheme needs at least two characters before ":", so a prefix such as "C:" is not taken for a
// web address.
bool IsWebAddress(const QString &target) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return !target.startsWith(u'/') && scheme.match(target).hasMatch();
}

// Escapes for a value of type string: backslash, and the control characters that would
// otherwise end the line.
QString EscapeString(const QString &value) {
    QString out;
    for (QChar c : value) {
        switch (c.unicode()) {
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        default:
            out += c;
        }
    }
    // Only a leading space is written as "\s"; spaces elsewhere stay as they are.
    if (out.startsWith(u' '))
        out.replace(0, 1, QStringLiteral("\\s"));
    return out;
}

// Keeps the trailing slash: "/opt/app/run" gives "/opt/app/", and a path without any "/" gives an
// empty string, which leaves the Path key out.
QString FolderOf(const QString &path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash + 1);
}

} // namespace

QString QuoteExecArgument(const QString &argument) {
    // Inside double quotes the Exec key wants ", `, $ and \ escaped with a backslash; "%"
    // would start a field code, so it is doubled. The string-value escaping then doubles
    // every backslash once more, as the freedesktop format's own examples show.
    QString quoted = QStringLiteral("\"");
    // Example: a$b\c becomes "a\$b\\c" here and "a\\$b\\\\c" after EscapeString; 50% becomes
    // "50%%".
    for (QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    quoted += u'"';
    return EscapeString(quoted);
}

QString DesktopEntryText(const ShellLink &link, const QString &name) {
    QString text = QStringLiteral("[Desktop Entry]\n");
    const QFileInfo target(link.Target);
    // A web address is checked first; then an existing executable file; anything else, including a
    // target that does not exist, becomes a file URL link.
    if (IsWebAddress(link.Target)) {
        text += QStringLiteral("Type=Link\n");
        text += QStringLiteral("Name=") + EscapeString(name) + u'\n';
        text += QStringLiteral("URL=") + EscapeString(link.Target) + u'\n';
    } else if (target.isFile() && target.isExecutable()) {
        text += QStringLiteral("Type=Application\n");
        text += QStringLiteral("Name=") + EscapeString(name) + u'\n';
        QStringList exec{QuoteExecArgument(link.Target)};
        for (const QString &argument : link.Arguments)
            exec << QuoteExecArgument(argument);
        // "%f" follows the fixed arguments, so the chosen file is handed to the program last.
        if (!link.OpensTypes.isEmpty())
            exec << QStringLiteral("%f");
        text += QStringLiteral("Exec=") + exec.join(u' ') + u'\n';
        // Both list keys end in ";", as the format wants for keys holding several values.
        if (!link.OpensTypes.isEmpty())
            text += QStringLiteral("MimeType=") + EscapeString(link.OpensTypes.join(u';')) +
                    QStringLiteral(";\n");
        if (!link.Categories.isEmpty())
            text += QStringLiteral("Categories=") + EscapeString(link.Categories.join(u';')) +
                    QStringLiteral(";\n");
        // An explicit working folder wins; otherwise the target's folder is used, trailing slash
        // included.
        const QString folder =
            link.WorkingFolder.isEmpty() ? FolderOf(link.Target) : link.WorkingFolder;
        if (!folder.isEmpty())
            text += QStringLiteral("Path=") + EscapeString(folder) + u'\n';
        text += QStringLiteral("Terminal=false\n");
    } else {
        text += QStringLiteral("Type=Link\n");
        text += QStringLiteral("Name=") + EscapeString(name) + u'\n';
        text += QStringLiteral("URL=") +
                EscapeString(QUrl::fromLocalFile(link.Target).toString(QUrl::FullyEncoded)) + u'\n';
    }
    if (!link.Description.isEmpty())
        text += QStringLiteral("Comment=") + EscapeString(link.Description) + u'\n';
    if (!link.Icon.isEmpty())
        text += QStringLiteral("Icon=") + EscapeString(link.Icon) + u'\n';
    return text;
}

void SaveShellLink(const ShellLink &link, const QString &file) {
    // With an empty Name, "/x/Program.desktop" is shown as "Program"; an explicit Name is used as
    // it is.
    QString name = link.Name.isEmpty() ? QFileInfo(file).fileName() : link.Name;
    if (link.Name.isEmpty() && name.endsWith(kLinkExtension, Qt::CaseInsensitive))
        name.chop(kLinkExtension.size());
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        throw PlatformError(QStringLiteral("Cannot write %1: %2").arg(file, out.errorString()));
    out.write(DesktopEntryText(link, name).toUtf8());
    if (!out.commit())
        throw PlatformError(QStringLiteral("Cannot write %1: %2").arg(file, out.errorString()));
}

void CreateShortcut(const QString &target, const QStringList &arguments, const QString &linkFile,
                    const QString &description) {
    // The fields follow ShellLink's order: the working folder is the target's folder, and the
    // icon, types, name and categories stay empty, so the shown name comes from the link file.
    CreateShortcut(ShellLink{target, arguments, FolderOf(target), description, {}, {}, {}, {}},
                   linkFile);
}

void CreateShortcut(const ShellLink &link, const QString &linkFile) {
    // The ending is compared without regard to case, so "A.DESKTOP" passes; nothing is written for
    // any other name.
    if (!linkFile.endsWith(kLinkExtension, Qt::CaseInsensitive))
        throw PlatformError(QStringLiteral("EXT name only is 'LNK'!"));
    SaveShellLink(link, linkFile);
}
