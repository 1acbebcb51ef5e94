#include "ui/Startup.h"
#include "video/AVDecoder.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    InitialiseApplication();
    TStillreelApp stillreel([] { return std::make_unique<TAVDecoder>(); });
    stillreel.TakeArguments(QApplication::arguments());
    return stillreel.Start();
}
