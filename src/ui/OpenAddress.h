#pragma once

#include <QString>
#include <QUrl>

class QWidget;

// Hands a web page, a mail address, a file or a folder to the desktop's program for it. When
// the desktop has none, or it fails, the message window says what could not be opened,
// centred over `caller`. True when the desktop took it.
bool OpenAddress(QWidget *caller, const QUrl &address);

// The notice for an address that could not be opened.
QString CannotOpenText(const QUrl &address);
