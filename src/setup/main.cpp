#include "setup/SetupPayload.h"
#include "setup/TSetupForm.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Setup-STILLREEL"));
    TSetupForm form(SetupEnvironment::Current(SetupPayloadResources(), SetupPayloadInstallList()));
    QObject::connect(&form, &TSetupForm::programEnded, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    form.show();
    return app.exec();
}
