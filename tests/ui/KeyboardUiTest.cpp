// The program's windows answered from the keyboard alone: the message window's questions
// and notices, the main window's and the export dialog's picture buttons.

#include "ActWhen.h"
#include "MainWindowTestSupport.h"
#include "export/OutputNaming.h"
#include "ui/ExportDialog.h"
#include "ui/MessageAsk.h"
#include "ui/Skin.h"

#include <QTemporaryDir>

#include <vector>

namespace {

// A key as the user types it: to whatever has the focus of the active window.
void Type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget *target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    QVERIFY(target);
    QTest::keyClick(target, key, modifiers);
}

void TypeAll(const std::vector<Qt::Key> &keys) {
    for (Qt::Key key : keys)
        Type(key);
}

QString FocusName() {
    QWidget *w = QApplication::focusWidget();
    return w ? w->objectName() : QString();
}

// What a widget shows on the screen, its focus mark included.
QImage OnScreen(QWidget *w) {
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

struct Answer {
    bool Ok, YesToAll, Cancel;
};

struct KeyCase {
    const char *Name;
    int Mode;
    std::vector<Qt::Key> Keys;
    Answer Expected;
};

const KeyCase kKeyCases[] = {
    {"overwrite: Enter takes Ok", MessageOverwrite, {Qt::Key_Return}, {true, false, false}},
    {"overwrite: keypad Enter takes Ok", MessageOverwrite, {Qt::Key_Enter}, {true, false, false}},
    {"overwrite: Escape takes Cancel", MessageOverwrite, {Qt::Key_Escape}, {false, false, true}},
    {"overwrite: Tab then Enter takes Yes all",
     MessageOverwrite,
     {Qt::Key_Tab, Qt::Key_Return},
     {true, true, false}},
    {"overwrite: two rights then Space takes No",
     MessageOverwrite,
     {Qt::Key_Right, Qt::Key_Right, Qt::Key_Space},
     {false, false, false}},
    {"overwrite: left from Ok wraps to Cancel",
     MessageOverwrite,
     {Qt::Key_Left, Qt::Key_Return},
     {false, false, true}},
    {"overwrite: four tabs come back to Ok",
     MessageOverwrite,
     {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Space},
     {true, false, false}},
    {"overwrite: down then up is Ok again",
     MessageOverwrite,
     {Qt::Key_Down, Qt::Key_Up, Qt::Key_Return},
     {true, false, false}},
    {"question: Enter takes Ok", MessageQuestion, {Qt::Key_Return}, {true, false, false}},
    {"question: Escape takes Cancel", MessageQuestion, {Qt::Key_Escape}, {false, false, true}},
    {"question: down then Space takes Cancel",
     MessageQuestion,
     {Qt::Key_Down, Qt::Key_Space},
     {false, false, true}},
    {"notice: Space takes Ok", MessageNotice, {Qt::Key_Space}, {true, false, false}},
    {"notice: Tab stays on Ok", MessageNotice, {Qt::Key_Tab, Qt::Key_Return}, {true, false, false}},
    {"notice: Escape closes as the close button does",
     MessageNotice,
     {Qt::Key_Escape},
     {false, false, false}},
};

} // namespace

class KeyboardUiTest : public QObject {
    Q_OBJECT

    std::unique_ptr<MessageWindow> message;

    // Shows the message window as its callers do and runs `act` once it is up; a window
    // `act` leaves open is closed, and says so through `leftOpen`.
    void WhileShown(int mode, const QString &text, std::function<void()> act,
                    bool *leftOpen = nullptr) {
        bool acted = false;
        QTimer::singleShot(0, message.get(), [&] {
            if (QTest::qWaitForWindowActive(message.get()))
                act();
            acted = true;
            if (leftOpen)
                *leftOpen = message->isVisible();
            if (message->isVisible())
                message->close();
        });
        ShowMessage(nullptr, mode, text);
        QVERIFY(acted);
    }

    HoverImage *Button(const char *name) const { return Child<HoverImage>(message.get(), name); }

  private slots:
    void init() {
        message = std::make_unique<MessageWindow>();
        SharedMessageWindow = message.get();
    }

    void cleanup() {
        SharedMessageWindow = nullptr;
        message.reset();
    }

    // The overwrite question and the error notice are the windows users met with a
    // keyboard that did nothing.
    void messageWindowAnswersKeys() {
        const QString question =
            QString::fromStdString(MakeOverwriteQuestion("/tmp/out/picture0001.jpg").MessageText);
        for (const KeyCase &c : kKeyCases) {
            const QString text = c.Mode == MessageNotice
                                     ? QString("          Error! current path is disabled!")
                                     : question;
            bool leftOpen = true;
            WhileShown(
                c.Mode, text, [&] { TypeAll(c.Keys); }, &leftOpen);
            QVERIFY2(!leftOpen, c.Name);
            QVERIFY2(ResultOk == c.Expected.Ok, c.Name);
            QVERIFY2(ResultYesToAll == c.Expected.YesToAll, c.Name);
            QVERIFY2(ResultCancel == c.Expected.Cancel, c.Name);
        }
    }

    void focusedButtonCarriesAVisibleMark() {
        WhileShown(MessageOverwrite, "picture0001.jpg\ralready exist,overwrite currently file?",
                   [&] {
                       QCOMPARE(FocusName(), QString("OK_button"));
                       const QImage okFocused = OnScreen(Button("OK_button"));
                       const QImage yesAllPlain = OnScreen(Button("YESALL_button"));
                       Type(Qt::Key_Tab);
                       QCOMPARE(FocusName(), QString("YESALL_button"));
                       QVERIFY(okFocused != OnScreen(Button("OK_button")));
                       QVERIFY(yesAllPlain != OnScreen(Button("YESALL_button")));
                       // The mark leaves with the focus: Ok looks as it did unfocused.
                       QCOMPARE(OnScreen(Button("OK_button")).pixel(2, 2),
                                Button("OK_button")->Picture().pixel(2, 2) | 0xff000000u);
                   });
    }

    // Space answers on its release, as a click does, and only on the button it went down on.
    void spaceAnswersOnReleaseWhereItWentDown() {
        bool leftOpen = false;
        WhileShown(
            MessageOverwrite, "a.jpg\ralready exist,overwrite currently file?",
            [&] {
                QTest::keyPress(QApplication::focusWidget(), Qt::Key_Space);
                QVERIFY(message->isVisible());
                QCOMPARE(Button("OK_button")->Picture(),
                         Skin::MessageButtons().copy(150, Skin::OkRow, 75, 29));
                Type(Qt::Key_Tab);
                QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Space);
                QVERIFY(message->isVisible());
                QCOMPARE(Button("OK_button")->Picture(),
                         Skin::MessageButtons().copy(0, Skin::OkRow, 75, 29));
            },
            &leftOpen);
        QVERIFY(leftOpen);
        QVERIFY(!ResultOk && !ResultCancel);
    }

    // A new question starts on Ok whatever the last one was answered with.
    void newMessageStartsOnOk() {
        WhileShown(MessageQuestion, "first", [] { TypeAll({Qt::Key_Tab, Qt::Key_Return}); });
        QVERIFY(ResultCancel);
        WhileShown(MessageQuestion, "second", [] { QCOMPARE(FocusName(), QString("OK_button")); });
    }

    void mainWindowButtonsTakeTabAndSpace() {
        auto form = mainwindow::MakeForm();
        QVERIFY(form);
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // Opening on a picture button would take Space away from playing and pausing.
        QVERIFY(!qobject_cast<PictureButton *>(QApplication::focusWidget()));

        // Tab reaches each of the window's buttons once a round, the work's first (open,
        // effects, run), then the links and the title band's buttons. The player's buttons
        // wait for a video.
        QStringList buttons;
        for (int i = 0; i < 60 && buttons.count(FocusName()) < 2; ++i) {
            Type(Qt::Key_Tab);
            if (qobject_cast<PictureButton *>(QApplication::focusWidget()))
                buttons << FocusName();
        }
        buttons.removeLast();
        const QStringList expected = {"OPEN_BUTTON", "BrioButton1", "RUN_BUTTON",
                                      "HELP_BUTTON", "HOME_BUTTON", "BrioButton4",
                                      "BrioButton3", "MIN_BUTTON",  "EXIT_BUTTON"};
        QStringList cycle = buttons.mid(buttons.indexOf("OPEN_BUTTON")) +
                            buttons.mid(0, buttons.indexOf("OPEN_BUTTON"));
        QCOMPARE(cycle, expected);

        auto *menuButton = Child<PictureButton>(form.get(), "BrioButton3");
        menuButton->setFocus(Qt::TabFocusReason);
        const QImage plain = menuButton->Shown().convertToFormat(QImage::Format_RGB32);
        QVERIFY(OnScreen(menuButton) != plain);
        auto *menu = Child<QMenu>(form.get(), "PopupMenu");
        Type(Qt::Key_Space);
        QTRY_VERIFY(menu->isVisible());
        menu->close();

        QString said;
        mainwindow::AnswerMessageBox(&said);
        auto *run = Child<PictureButton>(form.get(), "RUN_BUTTON");
        run->setFocus(Qt::TabFocusReason);
        Type(Qt::Key_Return);
        QCOMPARE(said, QString("Please input video file."));
    }

    // With a video open, Space on the next-frame button steps one picture and no more: the
    // window's own Space (play and pause) must not start playing as well.
    void spaceOnAButtonIsNotPlayAndPause() {
        auto form = mainwindow::OpenedForm(fixtures::Mpeg4AviLong());
        QVERIFY(form);
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        const int before = mainwindow::ShownFrame(*form);
        auto *next = Child<PictureButton>(form.get(), "NEXT_BUTTON");
        next->setFocus(Qt::TabFocusReason);
        Type(Qt::Key_Space);
        QCOMPARE(mainwindow::ShownFrame(*form), before + 1);
        QVERIFY(form->Session.Playback().Stopped);

        // Away from the buttons, Space plays, and pauses from inside the play loop.
        Child<QLineEdit>(form.get(), "path")->setFocus();
        bool played = false;
        ActWhen pause([&] { return mainwindow::ShownFrame(*form) > before + 3; },
                      [&] {
                          played = !form->Session.Playback().Stopped;
                          Type(Qt::Key_Space);
                      });
        Type(Qt::Key_Space); // returns once paused
        QVERIFY(pause.Fired());
        QVERIFY(played);
        QVERIFY(form->Session.Playback().Stopped);
    }

    void exportDialogButtonsTakeTabAndSpace() {
        QTemporaryDir settings;
        QVERIFY(settings.isValid());
        ExportDialog dialog;
        ExportContext context;
        context.SettingsFolder = settings.path() + '/';
        dialog.SetContext(context);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));

        QStringList buttons;
        for (int i = 0; i < 40 && buttons.count(FocusName()) < 2; ++i) {
            Type(Qt::Key_Tab);
            if (qobject_cast<PictureButton *>(QApplication::focusWidget()))
                buttons << FocusName();
        }
        QVERIFY2(buttons.contains("BrioButton1"), qPrintable(buttons.join(' ')));
        QVERIFY2(buttons.contains("BrioButton2"), qPrintable(buttons.join(' ')));

        auto *close = Child<PictureButton>(&dialog, "BrioButton2");
        close->setFocus(Qt::TabFocusReason);
        QVERIFY(OnScreen(close) != close->Shown().convertToFormat(QImage::Format_RGB32));
        Type(Qt::Key_Space);
        QTRY_VERIFY(!dialog.isVisible());
    }
};

QTEST_MAIN(KeyboardUiTest)
#include "KeyboardUiTest.moc"
