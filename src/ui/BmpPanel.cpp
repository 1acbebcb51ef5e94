/*
 * Options panel for BMP export: five option buttons for the colour depth, with true-colour 24
 * checked at start. ReadInto passes the checked depth through UnreadChoices, and ShowOptions
 * checks the request's depth.
 */
#include "ui/BmpPanel.h"

#include "export/ExportRequest.h"
#include "ui/UnreadChoices.h"

BmpPanel::BmpPanel(QWidget *parent)
    : FormatOptionsPanel(parent, "bmp_setup", 57), Depths(this, kBmpDepths,
                                                          {{{"bmp_bw", {64, 12}},
                                                            {"bmp_bw1", {144, 12}},
                                                            {"bmp_16", {11, 34}},
                                                            {"bmp_256", {88, 34}},
                                                            {"bmp_24", {168, 34}}}},
                                                          BmpOption::TrueColor24) {
    FollowControls();
}

void BmpPanel::ReadInto(ExportRequest &request, UnreadChoices &unread) const {
    // Checked() gives no value only when no button is checked.
    unread.Take(Depths.Checked(), request.Serial.Bmp, "BMP colours");
}

void BmpPanel::ShowOptions(const ExportRequest &request) {
    // A depth with no button leaves the check where it is.
    Depths.Check(request.Serial.Bmp);
}
