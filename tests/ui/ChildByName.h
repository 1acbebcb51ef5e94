#pragma once

#include <QObject>
#include <QtGlobal>

// A window's control by its object name. A test that asks for a control the window does
// not have is wrong in itself, so it stops there.
template <typename W> W *Child(const QObject *window, const char *name) {
    W *child = window->findChild<W *>(name);
    if (!child)
        qFatal("%s has no %s named %s", qPrintable(window->objectName()),
               W::staticMetaObject.className(), name);
    return child;
}
