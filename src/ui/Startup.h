#pragma once

#include "video/FFmpegDecoder.h"

#include <QStringList>

#include <functional>
#include <memory>

class MainWindow;
class EffectPicker;
class ExportDialog;
class AboutWindow;
class LogoFlash;
class MessageWindow;

using DecoderFactory = std::function<std::unique_ptr<VideoDecoder>()>;

// First step of start-up: the application's names and icon. Call once a QApplication
// exists.
void InitialiseApplication();

// The windows of one run of the program, created once each, in start-up order.
class StillreelApp {
  public:
    explicit StillreelApp(DecoderFactory makeDecoder);
    ~StillreelApp();
    StillreelApp(const StillreelApp &) = delete;
    StillreelApp &operator=(const StillreelApp &) = delete;

    // Creates the main window, the export dialog, the about window, the splash, the
    // message window and the effect picker, in this order.
    void CreateWindows();
    // Centres the splash on the screen, shows it modally and destroys it once it closes.
    void ShowSplash();
    // Shows the main window and runs the message loop until it closes.
    int Run();
    // All of the above.
    int Start();

    // The program's command line: a video named on it (the first argument that is not an
    // option) is opened as soon as the main window shows, as the open button would.
    void TakeArguments(const QStringList &arguments);
    const QString &FileToOpen() const { return OpenAtStart; }

    // The main window, once created; it lives as long as this.
    MainWindow *Window() const { return Main.get(); }

    // The object names of the windows in the order they were created.
    const QStringList &CreationOrder() const { return Created; }

  private:
    DecoderFactory MakeDecoder;
    std::unique_ptr<MainWindow> Main;
    std::unique_ptr<ExportDialog> Export;
    std::unique_ptr<AboutWindow> About;
    std::unique_ptr<LogoFlash> Splash;
    std::unique_ptr<MessageWindow> Message;
    std::unique_ptr<EffectPicker> Picker;
    QStringList Created;
    QString OpenAtStart;
};
