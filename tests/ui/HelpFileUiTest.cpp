// The help file against the program it describes: every button, option, format and effect it
// names is one the windows have, and the help, the README and the command line's --help
// describe the numbering the export really writes.

#include "cli/HelpText.h"
#include "export/OutputNaming.h"
#include "export/PictureFormat.h"
#include "imaging/Effects.h"
#include "ui/ExportDialog.h"
#include "ui/MainWindow.h"
#include "ui/MessageWindow.h"
#include "video/FFmpegDecoder.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <memory>

namespace {

QString ReadSourceFile(const QString &relativePath) {
    QFile file(QStringLiteral(STILLREEL_SOURCE_DIR "/") + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString HelpFile() {
    return ReadSourceFile(QStringLiteral("docs/Stillreel Help.html"));
}

// One thing the help names: its kind (button, option, format, effect), the name the program
// knows it by (an object name or a caption), and the words the reader sees.
struct Named {
    QString Kind;
    QString Name;
    QString Shown;
};

QList<Named> NamedInHelp(const QString &html) {
    static const QRegularExpression mark(
        QStringLiteral("class=\"(button|option|format|effect)\""
                       "(?: data-(?:name|caption)=\"([^\"]*)\")?>([^<]*)<"));
    QList<Named> found;
    for (auto it = mark.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        const QString shown = m.captured(3).simplified();
        found.append({m.captured(1), m.captured(2).isEmpty() ? shown : m.captured(2), shown});
    }
    return found;
}

// The texts a window shows: captions of labels, buttons and group boxes, the items of its
// lists, hints, and the filter names of its file dialogs.
void CollectTexts(const QWidget *window, QSet<QString> &texts) {
    const auto add = [&texts](const QString &text) {
        if (!text.trimmed().isEmpty())
            texts.insert(text.trimmed());
    };
    for (const auto *label : window->findChildren<QLabel *>())
        add(label->text());
    for (const auto *button : window->findChildren<QAbstractButton *>())
        add(button->text());
    for (const auto *group : window->findChildren<QGroupBox *>())
        add(group->title());
    for (const auto *list : window->findChildren<QComboBox *>())
        for (int i = 0; i < list->count(); ++i)
            add(list->itemText(i));
    for (const auto *widget : window->findChildren<QWidget *>())
        add(widget->toolTip());
    for (const auto *dialog : window->findChildren<QFileDialog *>())
        for (const QString &filter : dialog->nameFilters())
            add(filter.section(QLatin1Char('('), 0, 0));
}

// "20 pictures of clip.mp4 are clip00.jpg to clip19.jpg", as a text states it.
struct NamingExample {
    bool Found = false;
    int Count = 0;
    QString Base, First, Last;
};

NamingExample NamingIn(const QString &text) {
    static const QRegularExpression sentence(QStringLiteral(
        "(\\d+)\\s+pictures\\s+of\\s+(\\w+)\\.mp4\\s+are\\s+(\\S+)\\s+to\\s+(\\w+\\.jpg)"));
    const auto m = sentence.match(text);
    if (!m.hasMatch())
        return {};
    return {true, m.captured(1).toInt(), m.captured(2), m.captured(3), m.captured(4)};
}

} // namespace

class HelpFileUiTest : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindow> Main;
    std::unique_ptr<ExportDialog> Export;
    std::unique_ptr<MessageWindow> Message;

  private slots:
    void initTestCase() {
        QVERIFY2(!HelpFile().isEmpty(), "the help file is missing");
        Main = std::make_unique<MainWindow>(std::make_unique<FFmpegDecoder>());
        Export = std::make_unique<ExportDialog>();
        Message = std::make_unique<MessageWindow>();
    }

    void everyButtonItNamesExists() {
        for (const Named &n : NamedInHelp(HelpFile())) {
            if (n.Kind != QLatin1String("button"))
                continue;
            const QString name = n.Name;
            const bool exists = Main->findChild<QWidget *>(name) ||
                                Export->findChild<QWidget *>(name) ||
                                Message->findChild<QWidget *>(name);
            QVERIFY2(exists,
                     qPrintable(QStringLiteral("no button %1 (\"%2\")").arg(name, n.Shown)));
        }
    }

    // An option is a caption the main window or the export dialog shows, with the list of
    // either kind of export and each of its formats chosen in turn.
    void everyOptionItNamesIsShown() {
        QSet<QString> texts;
        CollectTexts(Main.get(), texts);
        auto *formats = Export->findChild<QComboBox *>(QStringLiteral("ComboBox1"));
        QVERIFY(formats);
        for (bool animated : {false, true}) {
            Export->FillFormatList(animated);
            for (int i = 0; i < formats->count(); ++i) {
                formats->setCurrentIndex(i);
                CollectTexts(Export.get(), texts);
            }
        }
        for (const Named &n : NamedInHelp(HelpFile())) {
            if (n.Kind == QLatin1String("option"))
                QVERIFY2(texts.contains(n.Name),
                         qPrintable(QStringLiteral("no option \"%1\" is shown").arg(n.Name)));
        }
    }

    // A format is named by its caption in the export's list or in the capture's save dialog,
    // and every format of the export's lists is described.
    void theFormatsItNamesAreTheProgramsOwn() {
        QSet<QString> captions;
        for (const auto &format : PictureFormats()) {
            captions.insert(QString::fromUtf8(format.Caption.data(), format.Caption.size()));
            captions.insert(
                QString::fromUtf8(format.CaptureCaption.data(), format.CaptureCaption.size()));
        }
        QSet<QString> described;
        for (const Named &n : NamedInHelp(HelpFile())) {
            if (n.Kind != QLatin1String("format"))
                continue;
            QVERIFY2(captions.contains(n.Name),
                     qPrintable(QStringLiteral("no format \"%1\"").arg(n.Name)));
            described.insert(n.Name);
        }
        for (bool animated : {false, true})
            for (ExportFormat f : FormatList(animated)) {
                const auto caption = DescribeFormat(f).Caption;
                const QString text = QString::fromUtf8(caption.data(), caption.size());
                QVERIFY2(described.contains(text),
                         qPrintable(QStringLiteral("\"%1\" is not described").arg(text)));
            }
    }

    void theEffectsItNamesAreTheProgramsOwn() {
        QSet<QString> effects;
        for (const auto &e : kEffects)
            effects.insert(QString::fromUtf8(e.Caption.data(), e.Caption.size()));
        QSet<QString> described;
        for (const Named &n : NamedInHelp(HelpFile()))
            if (n.Kind == QLatin1String("effect"))
                described.insert(n.Name);
        QCOMPARE(described, effects);
    }

    void theNumberingIsTheOneTheExportWrites_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("help file") << HelpFile();
        QTest::newRow("README") << ReadSourceFile(QStringLiteral("README.md"));
        QTest::newRow("--help") << QString::fromStdString(HelpText());
    }

    void theNumberingIsTheOneTheExportWrites() {
        QFETCH(QString, text);
        const NamingExample example = NamingIn(text.remove(QLatin1Char('`')));
        QVERIFY2(example.Found, "no numbering example");
        const std::string base = example.Base.toStdString();
        QCOMPARE(example.First,
                 QString::fromStdString(OutputFileName("", base, false, "jpg", 0, example.Count)));
        QCOMPARE(example.Last, QString::fromStdString(OutputFileName(
                                   "", base, false, "jpg", example.Count - 1, example.Count)));
    }
};

QTEST_MAIN(HelpFileUiTest)
#include "HelpFileUiTest.moc"
