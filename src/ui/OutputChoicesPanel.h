#pragma once

#include "app/OutputChoices.h"

#include <QObject>
#include <QString>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class QWidget;

// What the pictures are to be: their size (the video's own or the user's, with or without
// its proportions), the filter that resizes them, how many are taken per second and how
// many that makes, and serial pictures or one animation. Its controls stand on the window
// itself, at the window's own coordinates. Values shown to follow the session never count
// as the user's input.
class OutputChoicesPanel : public QObject {
    Q_OBJECT
  public:
    explicit OutputChoicesPanel(QWidget *window);

    int Width() const;
    int Height() const;
    void ShowSize(int width, int height);
    bool KeepProportions() const;
    void ShowProportionsCaption(const QString &caption);
    // "User-defined" chosen in the size list, or typed into a size box.
    bool UserDefinedSize() const;
    // "Original Size", for a video opened without a size of the user's.
    void ShowVideoSizeChosen();
    // A key typed into a size box makes the size the user's.
    void NoteTyping(const QWidget *target, const QString &text);

    // The resize filter's place in its list: 0 Smooth, 1 Sharpen, 2 Sawtooth.
    int FilterIndex() const;
    double ImagesPerSecond() const;
    void ShowTotal(int64_t pictures);
    bool SerialPictures() const;

    // The choices remembered between runs that this panel holds, shown without counting as
    // the user's input; the effect is the window's own.
    void ShowChoices(const OutputChoices &choices);

  signals:
    // "Original Size" or "User-defined" chosen, even the one already shown.
    void SizeListActivated();
    void WidthEdited(int width);
    void HeightEdited(int height);
    void KeepProportionsClicked(bool keep);
    void ImagesPerSecondEdited(double imagesPerSecond);
    void FilterChosen();
    void OutputKindClicked(bool serial);

  private:
    void BuildSize(QWidget *window);
    void BuildFilterAndRate(QWidget *window);
    void BuildOutputKind(QWidget *window);

    QComboBox *SizeList;
    QSpinBox *WidthBox;
    QSpinBox *HeightBox;
    QCheckBox *KeepProportionsBox;
    QComboBox *FilterList;
    QDoubleSpinBox *ImagesPerSecondBox;
    QLabel *Total;
    QRadioButton *SerialButton;
    QRadioButton *AnimatedButton;
};
