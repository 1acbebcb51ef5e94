#include "platform/SpecialFolders.h"

#include <QStandardPaths>

QString GetSpecialFolder(SpecialFolder folder) {
    QString path;
    switch (folder) {
    case SpecialFolder::Documents:
        path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        break;
    case SpecialFolder::Desktop:
        path = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        break;
    case SpecialFolder::Programs:
        path = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
        break;
    }
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

QString GetProgramsFolder() {
    const QString folder = GetSpecialFolder(SpecialFolder::Programs);
    return folder.isEmpty() ? QString() : folder + u'/';
}

QString GetProgramFilesFolder() {
    return QStringLiteral("/opt");
}
