// The effect picker beside a stand-in main window: the drawer's slides, choosing an effect,
// the close button and the two windows moving together while docked.

#include "ui/EffectPicker.h"

#include "ui/HoverImage.h"
#include "ui/PictureButton.h"
#include "ui/Skin.h"
#include "ui/TableText.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

PictureButton *CloseButton(const EffectPicker &picker) {
    return picker.findChild<PictureButton *>("BrioButton4");
}

// The part of the picker its mask lets the user see.
QRect Uncovered(const EffectPicker &picker) {
    return (picker.mask() & picker.rect()).boundingRect();
}

} // namespace

class EffectPickerUiTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> main;
    std::unique_ptr<EffectPicker> picker;
    QLabel *label11 = nullptr;
    QList<QString> events; // what the main window was asked to do, in order

    void OpenPicker() {
        picker->Open();
        QVERIFY(picker->isVisible());
        QVERIFY(PickerDocked);
    }

    QPoint DockedPlace() const { return QPoint(main->x() + main->width() - 2, main->y()); }

  private slots:
    void init() {
        PickerDocked = false;
        main = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
        main->setFixedSize(790, 530);
        main->move(100, 80);
        label11 = new QLabel("None", main.get());
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        picker = std::make_unique<EffectPicker>();
        picker->SetMainWindow(main.get());
        events.clear();
        connect(picker.get(), &EffectPicker::EffectChosen, this, [this](EffectKind effect) {
            const QString caption = EffectText(effect);
            label11->setText(caption);
            events << QString("chosen %1 %2").arg(static_cast<int>(effect)).arg(caption);
        });
        connect(picker.get(), &EffectPicker::RedrawPreview, this,
                [this] { events << QString("redraw, docked %1").arg(PickerDocked); });
        connect(picker.get(), &EffectPicker::PickerClosed, this, [this] { events << "closed"; });
    }

    void cleanup() {
        picker.reset();
        main.reset();
    }

    void windowAndButtons() {
        QCOMPARE(picker->size(), QSize(202, 529));
        QVERIFY(picker->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(!PickerDocked);
        const char *names[] = {"BrioButton1",  "BrioButton2",  "BrioButton3",  "BrioButton5",
                               "BrioButton6",  "BrioButton7",  "BrioButton8",  "BrioButton9",
                               "BrioButton10", "BrioButton11", "BrioButton12", "BrioButton13"};
        const QStringList captions = {"None",     "Black/White", "GrayScale", "Emboss",
                                      "Invert",   "Blur",        "Sharpen",   "Noise",
                                      "Brighten", "Red",         "Green",     "Blue"};
        for (int i = 0; i < 12; ++i) {
            PictureButton *b = picker->findChild<PictureButton *>(names[i]);
            QVERIFY(b);
            QCOMPARE(b, picker->EffectButtons[size_t(i)]);
            QCOMPARE(b->property("tag").toInt(), i);
            // Each button names and pictures the effect it chooses.
            QCOMPARE(b->toolTip(), captions[i]);
            QCOMPARE(b->Picture(), Skin::EffectButton(static_cast<EffectKind>(i)));
            QCOMPARE(b->geometry(), QRect(4, 28 + 40 * i, 192, 40));
            QVERIFY(b->Fades());
        }
        QVERIFY(CloseButton(*picker));
        QCOMPARE(CloseButton(*picker)->geometry(), QRect(144, 0, 45, 19));
    }

    void openingSlideUncoversTwentyPixelsAStep() {
        // Follow the slide step by step: the visible part starts at the main window's right
        // edge and grows by 20 pixels each time.
        QList<int> visibleWidths;
        QList<int> visibleLefts;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            if (!picker->isVisible())
                return;
            const QRect r = Uncovered(*picker);
            const int w = r.isEmpty() ? 0 : r.width();
            if (visibleWidths.isEmpty() || visibleWidths.last() != w) {
                visibleWidths << w;
                visibleLefts << (r.isEmpty() ? -1 : picker->x() + r.left());
            }
        });
        watch.start(1);
        OpenPicker();
        watch.stop();
        QCOMPARE(picker->pos(), DockedPlace());
        // The last two pixels lie under the main window's right edge.
        QCOMPARE(Uncovered(*picker), QRect(2, 0, 200, 529));
        QVERIFY(visibleWidths.size() >= 3);
        QCOMPARE(visibleWidths.first(), 0); // shown with nothing of it visible
        QCOMPARE(visibleWidths.last(), 200);
        for (int i = 1; i < visibleWidths.size(); ++i) {
            QVERIFY(visibleWidths[i] > visibleWidths[i - 1]);
            QCOMPARE(visibleWidths[i] % 20, 0);
        }
        for (int left : visibleLefts)
            if (left >= 0)
                QCOMPARE(left, main->x() + main->width());
    }

    void choosingAnEffectRunsTheWholeSequence_data() {
        QTest::addColumn<int>("effect");
        QTest::addColumn<QString>("caption");
        QTest::newRow("an effect") << 5 << "Blur";
        QTest::newRow("None too") << 0 << "None";
        QTest::newRow("the last") << 11 << "Blue";
    }

    void choosingAnEffectRunsTheWholeSequence() {
        QFETCH(int, effect);
        QFETCH(QString, caption);
        OpenPicker();
        QTest::mouseClick(picker->EffectButtons[size_t(effect)], Qt::LeftButton, {},
                          QPoint(50, 20));
        QCOMPARE(label11->text(), caption);
        // The label first, then the drawer slides in, then the preview is drawn again with
        // the picker docked, and the window closes last.
        QCOMPARE(events, (QList<QString>{QString("chosen %1 %2").arg(effect).arg(caption),
                                         "redraw, docked 1", "closed"}));
        QVERIFY(!picker->isVisible());
        QVERIFY(PickerDocked);
        // The drawer went all the way in before it closed.
        QCOMPARE(Uncovered(*picker).width(), 2);
        QCOMPARE(picker->pos(), QPoint(main->x() + main->width() - 200, main->y()));

        // The same effect again redraws all the same.
        events.clear();
        OpenPicker();
        QTest::mouseClick(picker->EffectButtons[size_t(effect)], Qt::LeftButton, {},
                          QPoint(50, 20));
        QCOMPARE(events.size(), 3);
    }

    void closeButtonLeavesTheEffect() {
        label11->setText("Noise");
        OpenPicker();
        QTest::mouseClick(CloseButton(*picker), Qt::LeftButton, {}, QPoint(20, 10));
        QVERIFY(!picker->isVisible());
        QCOMPARE(events, (QList<QString>{"closed"}));
        QCOMPARE(label11->text(), QString("Noise"));
    }

    void dockedWindowsMoveTogether() {
        // Before the first opening the picker stays where it is.
        const QPoint before = picker->pos();
        main->move(150, 90);
        picker->FollowMainWindow();
        QCOMPARE(picker->pos(), before);
        QCOMPARE(main->pos(), QPoint(150, 90));

        OpenPicker();
        // Dragging the picker by its background takes the main window along.
        const QPoint mainBefore = main->pos();
        HoverImage *background = picker->findChild<HoverImage *>("Image1");
        QVERIFY(background);
        QTest::mousePress(background, Qt::LeftButton, {}, QPoint(100, 10));
        QMouseEvent drag(QEvent::MouseMove, QPointF(130, 30),
                         background->mapToGlobal(QPointF(130, 30)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(background, &drag);
        QTest::mouseRelease(background, Qt::LeftButton, {}, QPoint(130, 30));
        QCOMPARE(main->pos(), mainBefore + QPoint(30, 20));
        QCOMPARE(picker->pos(), DockedPlace());
        // Moving the picker drags the main window along.
        picker->move(700, 200);
        QCOMPARE(main->pos(), QPoint(700 - 790 + 2, 200));
        // Moving the main window takes the picker along, also once it is closed.
        main->move(40, 60);
        picker->FollowMainWindow();
        QCOMPARE(picker->pos(), DockedPlace());
        QCOMPARE(main->pos(), QPoint(40, 60));
        QTest::mouseClick(CloseButton(*picker), Qt::LeftButton, {}, QPoint(20, 10));
        main->move(300, 100);
        picker->FollowMainWindow();
        QCOMPARE(picker->pos(), DockedPlace());
        QCOMPARE(main->pos(), QPoint(300, 100));
    }

    void createdOverTheMainWindowDocksToIt() {
        auto *child = new EffectPicker(main.get());
        QCOMPARE(child->MainWindow(), main.get());
        QVERIFY(child->isWindow());
        child->Open();
        QCOMPARE(child->pos(), DockedPlace());
        delete child;
    }

    void screenshot() {
        OpenPicker();
        const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(picker->grab().save(folder + "/effect-picker.png"));
    }
};

QTEST_MAIN(EffectPickerUiTest)
#include "EffectPickerUiTest.moc"
