/*
 * Builds the notice for an address the desktop could not open, naming a local file by its path, a
 * mailto address by its path part and anything else by its display form.
 */
#include "ui/OpenAddress.h"

#include "ui/MessageAsk.h"

#include <QDesktopServices>

QString CannotOpenText(const QUrl &address) {
    const QString what = address.isLocalFile()          ? address.toLocalFile()
                         : address.scheme() == "mailto" ? address.path()
                                                        : address.toDisplayString();
    return QString("Can not open %1\rNo program on this computer opens it.").arg(what);
}

bool OpenAddress(QWidget *caller, const QUrl &address) {
    // The notice is shown only when openUrl reports failure; on success nothing is shown.
    if (QDesktopServices::openUrl(address))
        return true;
    ShowNotice(caller, CannotOpenText(address));
    return false;
}
