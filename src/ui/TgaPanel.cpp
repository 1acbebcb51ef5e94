/*
 * Builds the TGA panel, a compression check box and three depth buttons, and copies their values
 * to and from an export request's serial-picture settings.
 */
#include "ui/TgaPanel.h"

#include "export/ExportRequest.h"
#include "ui/UnreadChoices.h"

#include <QCheckBox>

TgaPanel::TgaPanel(QWidget *parent)
    : FormatOptionsPanel(parent, "tga_setup", 57),
      Compression(MakeCheck(this, "tga_comession", "Compression", {102, 11})),
      Depths(this, kDepths, {{{"tga_bw", {8, 34}}, {"tga_256", {98, 34}}, {"tga_24", {176, 34}}}},
             DepthOption::TrueColor24) {
    FollowControls();
}

void TgaPanel::ReadInto(ExportRequest &request, UnreadChoices &unread) const {
    // When no depth button holds a value, request.Serial.Tga keeps its old value and "TGA colours"
    // is named as unread.
    unread.Take(Depths.Checked(), request.Serial.Tga, "TGA colours");
    request.Serial.TgaCompression = Compression->isChecked();
}

void TgaPanel::ShowOptions(const ExportRequest &request) {
    Depths.Check(request.Serial.Tga);
    Compression->setChecked(request.Serial.TgaCompression);
}
