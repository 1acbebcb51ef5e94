/*
 * Lays out the JPEG quality slider with its end labels and caption, and copies the slider's value
 * to and from the request's JpegQuality.
 */
#include "ui/JpegPanel.h"

#include "export/ExportRequest.h"
#include "ui/DialogControls.h"

#include <QLabel>
#include <QSlider>

JpegPanel::JpegPanel(QWidget *parent) : FormatOptionsPanel(parent, "jpeg_setup", 57) {
    // The spaces between Low and High leave a gap. The label is later sent beneath all its
    // siblings, so whatever overlaps that gap draws over it.
    QLabel *ends = MakeLabel(
        this, "Label5", "Low                                                   High", {40, 18});
    MakeLabel(this, "Label6", "1", {17, 36});
    MakeLabel(this, "Label7", "100", {248, 36});
    QLabel *caption = MakeLabel(this, "Label8", "Quality :", {113, 19});
    Quality = MakeQualitySlider(this, "jpeg_quality", {32, 37, 209, 12});
    // "Low" and "High" stand at the slider's ends; the quality sits between them.
    ends->lower();
    ShowQualityIn(caption, Quality);
    FollowControls();
}

// The unread list is left untouched, because a slider always holds a value.
void JpegPanel::ReadInto(ExportRequest &request, UnreadChoices &) const {
    request.Serial.JpegQuality = Quality->value();
}

void JpegPanel::ShowOptions(const ExportRequest &request) {
    Quality->setValue(request.Serial.JpegQuality);
}
