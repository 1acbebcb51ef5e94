#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

// A window's control, found by its object name as a user's script would find it. A name
// that is not there ends the run at once, naming what is missing.
template <typename T> T *Part(const QObject &window, const char *name) {
    T *part = window.findChild<T *>(QString::fromLatin1(name));
    if (!part)
        qFatal("%s has no %s", window.metaObject()->className(), name);
    return part;
}
