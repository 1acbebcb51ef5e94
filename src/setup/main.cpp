/*
 * Starts setup by building the wizard from the current environment and payload, showing it, and
 * running the event loop until the wizard reports that the program has ended.
 */
#include "setup/SetupPayload.h"
#include "setup/SetupWizard.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Setup-STILLREEL"));
    SetupWizard form(SetupEnvironment::Current(SetupPayloadResources(), SetupPayloadInstallList()));
    QObject::connect(&form, &SetupWizard::programEnded, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    form.show();
    return app.exec();
}
