/*
 * Builds the TIFF panel, a compression list and three depth buttons, and moves their values to and
 * from an export request's serial-picture settings.
 */
#include "ui/TiffPanel.h"

#include "export/ExportRequest.h"
#include "ui/UnreadChoices.h"

#include <QComboBox>

namespace {

QComboBox *MakeCompressionList(QWidget *panel) {
    MakeLabel(panel, "Label9", "Compression :", {64, 12});
    // The rows are kTiffCompressions' captions in table order, so a row index maps back through
    // TiffCompressionFromIndex; row 0 is selected first.
    return MakeList(panel, "TIF_COMBOBOX1", {136, 9, 132, 20}, CaptionsOf(kTiffCompressions), 0);
}

} // namespace

TiffPanel::TiffPanel(QWidget *parent)
    : FormatOptionsPanel(parent, "TIF_SETUP", 57), Compression(MakeCompressionList(this)),
      Depths(this, kDepths, {{{"TIF_BW", {11, 34}}, {"TIF_256", {100, 34}}, {"TIF_24", {171, 34}}}},
             DepthOption::TrueColor24) {
    FollowControls();
}

void TiffPanel::ReadInto(ExportRequest &request, UnreadChoices &unread) const {
    unread.Take(Depths.Checked(), request.Serial.Tiff, "TIFF colours");
    // An index with no matching compression leaves TiffCompressionKind unchanged and names "TIFF
    // compression" as unread.
    unread.Take(TiffCompressionFromIndex(Compression->currentIndex()),
                request.Serial.TiffCompressionKind, "TIFF compression");
}

void TiffPanel::ShowOptions(const ExportRequest &request) {
    Depths.Check(request.Serial.Tiff);
    Compression->setCurrentIndex(
        ListIndexOf(kTiffCompressions, request.Serial.TiffCompressionKind));
}
