/*
 * Runs StillreelApp inside a Qt application, giving it an FFmpeg decoder factory and the
 * command-line arguments.
 */
#include "ui/Startup.h"
#include "video/FFmpegDecoder.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    InitialiseApplication();
    StillreelApp stillreel([] { return std::make_unique<FFmpegDecoder>(); });
    stillreel.TakeArguments(QApplication::arguments());
    return stillreel.Start();
}
