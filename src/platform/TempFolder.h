#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// The user's temporary folder, with a trailing "/": a folder only this user can write
// and that is not reached through a link. $XDG_RUNTIME_DIR when it is such a folder,
// otherwise $TMPDIR (or /tmp) + "/stillreel-<uid>", created when missing. Empty when no
// such folder can be had: another user's folder or a link in its place is refused.
QString GetTempFolder();

// True for a folder of the kind PrivateTempFolder makes for `uid` below $TMPDIR, which may
// go once nothing is left in it; $XDG_RUNTIME_DIR belongs to the session and stays.
bool IsMadeTempFolder(const QString &folder, uid_t uid);

// The same choice with the environment and the user given, for tests.
QString PrivateTempFolder(const QByteArray &runtimeDir, const QByteArray &tmpDir, uid_t uid);
