#pragma once

#include <QString>

// Starts the program file `program` on its own, without arguments and without a shell, in
// `workingFolder` (its own folder when empty). False when it could not be started.
bool StartProgram(const QString &program, const QString &workingFolder = {});
