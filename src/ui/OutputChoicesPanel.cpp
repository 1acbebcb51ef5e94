/*
 * Builds the output controls straight onto the window at fixed coordinates and turns the user's
 * actions on them into the panel's own signals. The constructor's three Build steps create every
 * control, and every accessor dereferences those pointers. Each Show method sets values from the
 * session behind QSignalBlocker, so the panel's signals carry only the user's own changes.
 * NoteTyping is fed keys from outside the panel and switches the size list to User-defined without
 * any signal.
 */
#include "ui/OutputChoicesPanel.h"

#include "ui/PanelLabel.h"
#include "ui/Skin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>

namespace {

// Index of "User-defined" in SizeList, index 0 being "Original Size"; the order given to addItems,
// UserDefinedSize and ShowChoices all depend on it.
constexpr int UserDefinedEntry = 1;

// The spin edits keep their arrows, so a mouse can step them; the text gets the rest of
// the narrow box.
void StyleSpinEdit(QAbstractSpinBox *box) {
    box->setFont(Skin::UiFont(10));
    box->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
}

// A side box whose range runs from 0 to MaxOutputSide in steps of 1, placed on the window at `at`
// and named `name`.
QSpinBox *MakeSideBox(QWidget *window, const char *name, QRect at) {
    auto *box = new QSpinBox(window);
    box->setRange(0, MaxOutputSide);
    box->setSingleStep(1);
    StyleSpinEdit(box);
    box->setObjectName(name);
    box->setGeometry(at);
    return box;
}

} // namespace

OutputChoicesPanel::OutputChoicesPanel(QWidget *window) : QObject(window) {
    setObjectName("OutputChoicesPanel");
    BuildSize(window);
    BuildFilterAndRate(window);
    BuildOutputKind(window);
}

void OutputChoicesPanel::BuildSize(QWidget *window) {
    MakePanelLabel(window, "Output Size:", QRect(513, 161, 79, 16), true);
    SizeList = new QComboBox(window);
    SizeList->setObjectName("ComboBox2");
    SizeList->addItems({"Original Size", "User-defined"});
    SizeList->setGeometry(592, 159, 172, 20);
    SizeList->setFont(Skin::UiFont(11));
    // activated fires on each choice the user makes, including the entry already shown, but never
    // for setCurrentIndex; choosing User-defined also moves the focus to the width box so typing
    // can start there.
    connect(SizeList, &QComboBox::activated, this, [this](int index) {
        emit SizeListActivated();
        if (index == UserDefinedEntry)
            WidthBox->setFocus();
    });

    // Each box shows its largest side, five digits, beside its arrows.
    MakePanelLabel(window, "Width:", QRect(562, 193, 37, 16));
    MakePanelLabel(window, "Height:", QRect(663, 193, 42, 16));
    WidthBox = MakeSideBox(window, "pic_width", QRect(600, 191, 58, 20));
    HeightBox = MakeSideBox(window, "pic_height", QRect(706, 191, 58, 20));
    // ShowSize blocks these boxes, so WidthEdited and HeightEdited carry only the user's edits.
    connect(WidthBox, &QSpinBox::valueChanged, this, &OutputChoicesPanel::WidthEdited);
    connect(HeightBox, &QSpinBox::valueChanged, this, &OutputChoicesPanel::HeightEdited);

    KeepProportionsBox = new QCheckBox("  Constrain Proportion", window);
    KeepProportionsBox->setObjectName("CheckBox5");
    // Proportions are kept by default.
    KeepProportionsBox->setChecked(true);
    KeepProportionsBox->setGeometry(593, 224, 173, 18);
    // Room for the ratio after the caption; the caption's own leading spaces stand apart
    // from the box.
    KeepProportionsBox->setFont(Skin::UiFont(10));
    // The gap between box and text comes only from the caption's leading spaces.
    KeepProportionsBox->setStyleSheet("QCheckBox { spacing: 0px; }");
    connect(KeepProportionsBox, &QCheckBox::clicked, this,
            &OutputChoicesPanel::KeepProportionsClicked);
}

void OutputChoicesPanel::BuildFilterAndRate(QWidget *window) {
    auto *interpolation =
        MakePanelLabel(window, "Interpolation Option for resize:", QRect(516, 244, 140, 30));
    interpolation->setWordWrap(true);
    FilterList = new QComboBox(window);
    FilterList->setObjectName("ComboBox1");
    FilterList->addItems({"Smooth", "Sharpen", "Sawtooth"});
    // Sharpen, index 1, is the default filter.
    FilterList->setCurrentIndex(1);
    FilterList->setGeometry(658, 249, 105, 20);
    FilterList->setFont(Skin::UiFont(11));
    connect(FilterList, &QComboBox::activated, this, &OutputChoicesPanel::FilterChosen);

    ImagesPerSecondBox = new QDoubleSpinBox(window);
    ImagesPerSecondBox->setObjectName("IPS");
    // From 0 to MaxImagesPerSecond in steps of 0.5 with two decimals, starting at one picture per
    // second.
    ImagesPerSecondBox->setRange(0, MaxImagesPerSecond);
    ImagesPerSecondBox->setSingleStep(0.5);
    ImagesPerSecondBox->setDecimals(2);
    ImagesPerSecondBox->setValue(1);
    // Wide enough for the largest rate with its decimals; the count goes on a line of its
    // own below, where a count of any length has the panel's width.
    ImagesPerSecondBox->setGeometry(521, 296, 74, 20);
    StyleSpinEdit(ImagesPerSecondBox);
    connect(ImagesPerSecondBox, &QDoubleSpinBox::valueChanged, this,
            &OutputChoicesPanel::ImagesPerSecondEdited);
    MakePanelLabel(window, "Images Per Second.", QRect(598, 299, 100, 16))
        ->setFont(Skin::UiFont(10));
    // Empty until the first ShowTotal.
    Total = MakePanelLabel(window, QString(), QRect(522, 320, 250, 16), false, "total_info");
    Total->setFont(Skin::UiFont(10));
}

void OutputChoicesPanel::BuildOutputKind(QWidget *window) {
    SerialButton = new QRadioButton("Serial Pictures", window);
    SerialButton->setObjectName("RadioButton1");
    SerialButton->setChecked(true);
    SerialButton->setGeometry(529, 362, 160, 18);
    AnimatedButton = new QRadioButton("Animated GIF", window);
    AnimatedButton->setObjectName("RadioButton2");
    AnimatedButton->setGeometry(529, 384, 160, 18);
    // Either button sends SerialButton's state after the click, so a click on Animated GIF sends
    // false.
    for (QRadioButton *r : {SerialButton, AnimatedButton}) {
        r->setFont(Skin::UiFont(11));
        connect(r, &QRadioButton::clicked, this,
                [this] { emit OutputKindClicked(SerialButton->isChecked()); });
    }
}

int OutputChoicesPanel::Width() const {
    return WidthBox->value();
}

int OutputChoicesPanel::Height() const {
    return HeightBox->value();
}

// Both boxes are blocked, so neither setValue reaches WidthEdited or HeightEdited; setValue also
// clamps each value to 0 to MaxOutputSide.
void OutputChoicesPanel::ShowSize(int width, int height) {
    const QSignalBlocker quietWidth(WidthBox);
    const QSignalBlocker quietHeight(HeightBox);
    WidthBox->setValue(width);
    HeightBox->setValue(height);
}

bool OutputChoicesPanel::KeepProportions() const {
    return KeepProportionsBox->isChecked();
}

void OutputChoicesPanel::ShowProportionsCaption(const QString &caption) {
    KeepProportionsBox->setText(caption);
}

bool OutputChoicesPanel::UserDefinedSize() const {
    return SizeList->currentIndex() == UserDefinedEntry;
}

void OutputChoicesPanel::ShowVideoSizeChosen() {
    // setCurrentIndex never emits activated; the blocker also silences currentIndexChanged for any
    // other listener.
    const QSignalBlocker quiet(SizeList);
    SizeList->setCurrentIndex(0);
}

// `target` may be a size box or the line edit inside it, whose parent is the box.
void OutputChoicesPanel::NoteTyping(const QWidget *target, const QString &text) {
    // The boxes' own line edits take the keys.
    const QWidget *box = target->parentWidget();
    const bool inSizeBox =
        target == WidthBox || target == HeightBox || box == WidthBox || box == HeightBox;
    // Keys with no text, such as arrows or modifiers, leave the list as it is.
    if (!inSizeBox || text.isEmpty())
        return;
    const QSignalBlocker quiet(SizeList);
    SizeList->setCurrentIndex(UserDefinedEntry);
}

int OutputChoicesPanel::FilterIndex() const {
    return FilterList->currentIndex();
}

double OutputChoicesPanel::ImagesPerSecond() const {
    return ImagesPerSecondBox->value();
}

// For example 120 pictures show as "Total:120 Frames."
void OutputChoicesPanel::ShowTotal(int64_t pictures) {
    Total->setText(QString("Total:%1 Frames.").arg(pictures));
}

bool OutputChoicesPanel::SerialPictures() const {
    return SerialButton->isChecked();
}

// ShowSize blocks the side boxes itself, and the check box's clicked signal comes only from the
// user, so setChecked needs no blocker.
void OutputChoicesPanel::ShowChoices(const OutputChoices &choices) {
    const QSignalBlocker quietList(SizeList);
    const QSignalBlocker quietFilter(FilterList);
    const QSignalBlocker quietRate(ImagesPerSecondBox);
    SizeList->setCurrentIndex(choices.UserDefinedSize ? UserDefinedEntry : 0);
    ShowSize(choices.Width, choices.Height);
    KeepProportionsBox->setChecked(choices.ConstrainProportion);
    // The filter's enum value is used directly as the list index, so it must lie between 0 and 2.
    FilterList->setCurrentIndex(static_cast<int>(choices.Filter));
    ImagesPerSecondBox->setValue(choices.ImagesPerSecond);
}
