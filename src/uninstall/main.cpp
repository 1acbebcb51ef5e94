/*
 * Runs the uninstall window until it signals that the program has ended.
 */
#include "uninstall/UninstallWindow.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Stillreel Uninstall"));
    UninstallWindow form(UninstallEnvironment::Current());
    // The constructor may already have ended the program, emitting programEnded before any
    // connection existed.
    if (form.ProgramEnded())
        return 0;
    QObject::connect(&form, &UninstallWindow::programEnded, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    form.show();
    return app.exec();
}
