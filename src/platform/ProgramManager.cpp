#include "platform/ProgramManager.h"

#include "platform/SpecialFolders.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

ProgManClient::ProgManClient(QString programsFolder) : ProgramsFolder(std::move(programsFolder)) {}

ProgManClient::ProgManClient() : ProgManClient(GetProgramsFolder()) {}

bool ProgManClient::Connect(const QString &service, const QString &topic) {
    Connected = service.compare(QStringLiteral("ProgMan"), Qt::CaseInsensitive) == 0 &&
                topic.compare(QStringLiteral("progman"), Qt::CaseInsensitive) == 0 &&
                !ProgramsFolder.isEmpty();
    return Connected;
}

void ProgManClient::Disconnect() {
    Connected = false;
}

bool ProgManClient::Execute(const QString &command) {
    if (!Connected)
        return false;
    QString text = command;
    if (text.endsWith(QChar(0)))
        text.chop(1);
    static const QRegularExpression deleteGroup(QStringLiteral("^\\[DeleteGroup\\(([^()]*)\\)\\]$"),
                                                QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = deleteGroup.match(text);
    if (!match.hasMatch())
        return false;
    const QString name = match.captured(1);
    // One folder name only: anything that could climb out of the Programs folder or reach
    // into another group is refused.
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') ||
        name.contains(QChar(0)))
        return false;

    QString folder = ProgramsFolder;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    const QString group = folder + name;
    const QByteArray native = QFile::encodeName(group);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0)
        return false;
    // A link in the group's place is removed as a link, never followed into its target.
    if (!S_ISDIR(st.st_mode))
        return ::unlink(native.constData()) == 0;
    return QDir(group).removeRecursively();
}
