/*
 * Options panel for animated WebP export: delay controls, a lossless check, and a quality slider
 * tied to its caption. ReadInto writes quality and lossless together into the request's encoding
 * and stores the delay as text. ShowOptions sets the controls from a request.
 */
#include "ui/AnimatedWebpPanel.h"

#include "export/ExportRequest.h"
#include "ui/DelayControls.h"
#include "ui/DialogControls.h"
#include "ui/LosslessSwitch.h"

#include <QCheckBox>
#include <QLabel>
#include <QSlider>

AnimatedWebpPanel::AnimatedWebpPanel(QWidget *parent)
    : FormatOptionsPanel(parent, "aniwebp_setup", 57) {
    MakeLabel(this, "aniwebp_delay_label", "Time Delay (Sec.):", {10, 13});
    Delay = new DelayControls(this, "aniwebp_delay1", "aniwebp_delay", {97, 10, 81, 20});
    Lossless = MakeCheck(this, "aniwebp_lossless", "Lossless", {194, 12});
    QLabel *caption = MakeLabel(this, "aniwebp_quality_label", "Quality :", {10, 36});
    Quality = MakeQualitySlider(this, "aniwebp_quality", {92, 38, 176, 12});
    ShowQualityIn(caption, Quality);
    LosslessSetsQualityAside(Lossless, Quality, caption);
    FollowControls();
}

// The unread-choices parameter goes unused, because a slider and a check always have a value to
// read.
void AnimatedWebpPanel::ReadInto(ExportRequest &request, UnreadChoices &) const {
    AnimatedWebpOptions &w = request.AniWebp;
    // The slider's value is stored even when lossless is checked.
    w.Encoding = {Quality->value(), Lossless->isChecked()};
    w.DelayText = Delay->Text().toStdString();
}

void AnimatedWebpPanel::ShowWrittenDelay(const QString &seconds) {
    Delay->SetText(seconds);
}

void AnimatedWebpPanel::ShowOptions(const ExportRequest &request) {
    Delay->SetText(QString::fromStdString(request.AniWebp.DelayText));
    Quality->setValue(request.AniWebp.Encoding.Quality);
    Lossless->setChecked(request.AniWebp.Encoding.Lossless);
}
