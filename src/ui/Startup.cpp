#include "ui/Startup.h"

#include "export/ExportRun.h"
#include "ui/AboutWindow.h"
#include "ui/EffectPicker.h"
#include "ui/ExportDialog.h"
#include "ui/LogoFlash.h"
#include "ui/MainWindow.h"
#include "ui/MessageWindow.h"
#include "ui/Skin.h"
#include "ui/SkinWindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

void InitialiseApplication() {
    QApplication::setApplicationName("Stillreel");
    QApplication::setApplicationDisplayName("Stillreel");
    QApplication::setOrganizationName("Tessaline");
    QApplication::setDesktopFileName("stillreel");
    QApplication::setWindowIcon(Skin::AppIcon());
    // The plain message boxes and the file dialogs draw with the windows' faces too.
    QFont font = QApplication::font();
    font.setFamilies(Skin::UiFontFamilies());
    QApplication::setFont(font);
}

StillreelApp::StillreelApp(DecoderFactory makeDecoder) : MakeDecoder(std::move(makeDecoder)) {}

StillreelApp::~StillreelApp() {
    // Later windows go first; the main window, which the others read, goes last.
    Picker.reset();
    SharedMessageWindow = nullptr;
    Message.reset();
    Splash.reset();
    About.reset();
    Export.reset();
    Main.reset();
}

void StillreelApp::CreateWindows() {
    std::unique_ptr<VideoDecoder> decoder = MakeDecoder ? MakeDecoder() : nullptr;
    // The window's exports decode as the command line's do, and a decoder takes its threads
    // as it opens a video.
    if (decoder)
        UseExportDecodingThreads(*decoder);
    Main = std::make_unique<MainWindow>(std::move(decoder));
    Created << Main->objectName();
    Export = std::make_unique<ExportDialog>();
    Main->AttachExportDialog(Export.get());
    Created << Export->objectName();
    About = std::make_unique<AboutWindow>();
    Main->AttachAboutWindow(About.get());
    Created << About->objectName();
    Splash = std::make_unique<LogoFlash>();
    Created << Splash->objectName();
    Message = std::make_unique<MessageWindow>();
    Message->setButtonStrip(Skin::MessageButtons());
    SharedMessageWindow = Message.get();
    Created << Message->objectName();
    // The drawer slides out of the main window and stays above it.
    Picker = std::make_unique<EffectPicker>(Main.get());
    Main->AttachEffectPicker(Picker.get());
    Created << Picker->objectName();
}

void StillreelApp::ShowSplash() {
    if (!Splash)
        return;
    CentreOnScreen(Splash.get());
    Splash->exec();
    Splash.reset();
}

int StillreelApp::Run() {
    if (!Main)
        return 1;
    Main->show();
    if (!OpenAtStart.isEmpty())
        QTimer::singleShot(0, Main.get(), [this] { Main->OpenVideoFile(OpenAtStart); });
    return QApplication::exec();
}

int StillreelApp::Start() {
    CreateWindows();
    ShowSplash();
    return Run();
}

void StillreelApp::TakeArguments(const QStringList &arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i)
        if (!arguments[i].startsWith('-')) {
            OpenAtStart = QFileInfo(arguments[i]).absoluteFilePath();
            return;
        }
}
