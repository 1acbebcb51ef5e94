#include "uninstall/TUnreelForm.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Stillreel Uninstall"));
    TUnreelForm form(UninstallEnvironment::Current());
    if (form.ProgramEnded())
        return 0;
    QObject::connect(&form, &TUnreelForm::programEnded, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    form.show();
    return app.exec();
}
