/*
 * Options panel for animated GIF export, holding the delay controls, a quality list and a
 * dithering check. ReadInto copies the controls into the request, and ShowOptions puts a request's
 * values back into them. Choosing a quality also refills the delay box from the delay list.
 */
#include "ui/AnimatedGifPanel.h"

#include "export/ExportRequest.h"
#include "ui/DelayControls.h"
#include "ui/DialogControls.h"
#include "ui/UnreadChoices.h"

#include <QCheckBox>
#include <QComboBox>

AnimatedGifPanel::AnimatedGifPanel(QWidget *parent) : FormatOptionsPanel(parent, "gif_setup", 57) {
    MakeLabel(this, "Label12", "Time Delay (Sec.):", {57, 13});
    Delay = new DelayControls(this, "ani_delay1", "ani_delay", {144, 10, 81, 20});
    MakeLabel(this, "Label14", "Quality :", {10, 36});
    Quality = MakeList(this, "ComboBox2", {52, 33, 125, 20}, CaptionsOf(kGifQualities), 0);
    Dither = MakeCheck(this, "DitherColor", "Dither Color", {194, 35});
    Dither->setChecked(true);
    // Picking a colour quality puts the list's delay back into the box, as it always has.
    connect(Quality, &QComboBox::activated, Delay, &DelayControls::FillFromList);
    FollowControls();
}

void AnimatedGifPanel::ReadInto(ExportRequest &request, UnreadChoices &unread) const {
    AnimatedGifOptions &g = request.Gif;
    // The list index is mapped to a quality and passed to UnreadChoices together with the field
    // and a caption, rather than being written directly.
    unread.Take(GifQualityOfListIndex(Quality->currentIndex()), g.Quality, "GIF quality");
    g.DitherColor = Dither->isChecked();
    // The delay is stored as the box's text, without being parsed.
    g.DelayText = Delay->Text().toStdString();
}

void AnimatedGifPanel::ShowWrittenDelay(const QString &seconds) {
    Delay->SetText(seconds);
}

void AnimatedGifPanel::ShowOptions(const ExportRequest &request) {
    Delay->SetText(QString::fromStdString(request.Gif.DelayText));
    Quality->setCurrentIndex(ListIndexOf(kGifQualities, request.Gif.Quality));
    Dither->setChecked(request.Gif.DitherColor);
}
