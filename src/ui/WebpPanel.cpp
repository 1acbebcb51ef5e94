/*
 * Builds the WebP panel: a quality slider labelled 1 and 100 at its ends, a caption showing its
 * value, and a lossless check box. Both values are copied to and from the request's Webp settings.
 */
#include "ui/WebpPanel.h"

#include "export/ExportRequest.h"
#include "ui/DialogControls.h"
#include "ui/LosslessSwitch.h"

#include <QCheckBox>
#include <QLabel>
#include <QSlider>

WebpPanel::WebpPanel(QWidget *parent) : FormatOptionsPanel(parent, "webp_setup", 57) {
    QLabel *caption = MakeLabel(this, "webp_quality_label", "Quality :", {32, 14});
    Lossless = MakeCheck(this, "webp_lossless", "Lossless", {184, 12});
    MakeLabel(this, "webp_low", "1", {17, 36});
    Quality = MakeQualitySlider(this, "webp_quality", {32, 37, 209, 12});
    MakeLabel(this, "webp_high", "100", {248, 36});
    ShowQualityIn(caption, Quality);
    LosslessSetsQualityAside(Lossless, Quality, caption);
    FollowControls();
}

// Both controls always hold a value, so nothing is ever named as unread.
void WebpPanel::ReadInto(ExportRequest &request, UnreadChoices &) const {
    request.Serial.Webp = {Quality->value(), Lossless->isChecked()};
}

void WebpPanel::ShowOptions(const ExportRequest &request) {
    // Quality is set before Lossless, the same order in which the request's Webp settings are
    // built.
    Quality->setValue(request.Serial.Webp.Quality);
    Lossless->setChecked(request.Serial.Webp.Lossless);
}
