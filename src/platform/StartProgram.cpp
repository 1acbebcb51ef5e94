/*
 * Starts a program detached from this process, with the program's own folder as the default
 * working folder.
 */
#include "platform/StartProgram.h"

#include <QFileInfo>
#include <QProcess>

bool StartProgram(const QString &program, const QString &workingFolder) {
    const QString folder =
        workingFolder.isEmpty() ? QFileInfo(program).absolutePath() : workingFolder;
    return QProcess::startDetached(program, {}, folder);
}
