// The main window's output choices, the effect and the run button that hands them all to
// the export dialog.

#include "ui/MainWindow.h"

#include "app/OutputChoices.h"

#include "ui/AboutWindow.h"
#include "ui/EffectPicker.h"
#include "ui/ExportDialog.h"
#include "ui/HoverImage.h"
#include "ui/MessageAsk.h"
#include "ui/OutputChoicesPanel.h"
#include "ui/PictureButton.h"
#include "ui/Skin.h"
#include "ui/TableText.h"
#include "ui/TimeEditGroup.h"

#include <QLabel>
#include <QLineEdit>

// ---- Output size and choices ----

void MainWindow::UseSettingsFolder(const QString &folder) {
    // The folder is stored first so that later saves go to it; the effect goes through ShowEffect
    // rather than SetEffect, so loading the choices does not write them straight back.
    SettingsFolder = folder;
    const OutputChoices choices = LoadOutputChoices(folder);
    Output->ShowChoices(choices);
    Session.SetImagesPerSecond(choices.ImagesPerSecond);
    ShowEffect(choices.Effect);
}

void MainWindow::KeepOutputChoices() {
    // With no settings folder set, output choices are never saved.
    if (SettingsFolder.isEmpty())
        return;
    OutputChoices c;
    c.ImagesPerSecond = Output->ImagesPerSecond();
    // A list index that maps to no resize filter keeps the filter a fresh OutputChoices starts
    // with.
    c.Filter = ResizeFilterOfListIndex(Output->FilterIndex()).value_or(c.Filter);
    c.Effect = CurrentEffect;
    c.UserDefinedSize = Output->UserDefinedSize();
    c.Width = Output->Width();
    c.Height = Output->Height();
    c.ConstrainProportion = Output->KeepProportions();
    SaveOutputChoices(SettingsFolder, c);
}

// The session takes the video's own size, the boxes show it, and then onKeepProportionsClicked
// reapplies the constraint, refreshes the caption and saves the choices.
void MainWindow::onSizeListActivated() {
    Session.UseVideoSize();
    ShowOutputSize();
    onKeepProportionsClicked();
}

void MainWindow::ShowOutputSizeForVideo() {
    // The session has taken the video's own size; a size the user chose stands for every
    // video instead.
    if (Output->UserDefinedSize() && Output->Width() > 0 && Output->Height() > 0)
        Session.SetOutputSize(Output->Width(), Output->Height());
    else
        Output->ShowVideoSizeChosen();
    // The constraint is applied after the size is settled, so the ratio is taken from the size now
    // in force.
    Session.ApplyConstraint(Output->KeepProportions());
    ShowOutputSize();
}

void MainWindow::ShowOutputSize() {
    // The session's size goes into the boxes first; any difference afterwards is a side the box
    // clamped.
    Output->ShowSize(Session.OutputWidth(), Session.OutputHeight());
    // A side beyond a box's range stands at the box's limit, and the box is what the user
    // sees and what is written.
    if (Output->Width() != Session.OutputWidth() || Output->Height() != Session.OutputHeight())
        Session.SetOutputSize(Output->Width(), Output->Height());
}

void MainWindow::onWidthEdited(int width) {
    // The session takes the width, the boxes may clamp it, and only then are the choices saved, so
    // the saved width is the one the box shows.
    Session.SetOutputWidth(width);
    ShowOutputSize();
    KeepOutputChoices();
}

void MainWindow::onHeightEdited(int height) {
    Session.SetOutputHeight(height);
    ShowOutputSize();
    KeepOutputChoices();
}

void MainWindow::onKeepProportionsClicked() {
    // The checkbox state is handed to the session before the caption is redrawn, so the caption
    // describes the new constraint.
    Session.ApplyConstraint(Output->KeepProportions());
    ShowConstraintCaption();
    KeepOutputChoices();
}

void MainWindow::ShowConstraintCaption() {
    // Without a height there is no ratio to show; the caption stays as it was.
    if (Session.ConstrainProportion() && Session.OutputHeight() == 0)
        return;
    Output->ShowProportionsCaption(QString::fromStdString(Session.ConstraintCaption()));
}

void MainWindow::onImagesPerSecondEdited(double imagesPerSecond) {
    // Only the session and the saved choices take the rate here.
    Session.SetImagesPerSecond(imagesPerSecond);
    KeepOutputChoices();
}

void MainWindow::onOutputKindClicked(bool serial) {
    // The dialog is told to list picture formats for the non-serial case when serial is false, and
    // the reverse; with no dialog attached nothing happens.
    if (Exporter)
        Exporter->FillFormatList(!serial);
}

// ---- Export and effects ----

ExportContext MainWindow::MakeExportContext() {
    ExportContext c;
    c.MainWindow = this;
    // With no decoder in the session the context carries null, and the dialog has to cope with
    // that.
    c.Decoder = Session.HasDecoder() ? &Session.Decoder() : nullptr;
    // These pointers refer into the session, so they stay valid only as long as the window and its
    // session do.
    c.VideoInfo = &Session.Info();
    c.WorkArea = &Session.Area();
    c.PlaybackState = &Session.PlaybackForExport();
    c.FramePicture = &Session.FramePicture();
    c.WriterParameters = Session.WriterParameters();
    // Writer parameters the dialog changes are written back into the session.
    c.KeepWriterParameters = [this](const PictureWriterParameters &parameters) {
        Session.SetWriterParameters(parameters);
    };
    c.SettingsFolder = SettingsFolder;
    c.VideoPath = [this] { return VideoPath->text(); };
    // The panel's values are read at the moment the dialog calls, not copied now, so later edits
    // in the panel are seen.
    c.ImagesPerSecond = [this] { return Output->ImagesPerSecond(); };
    c.OutputWidth = [this] { return double(Output->Width()); };
    c.OutputHeight = [this] { return double(Output->Height()); };
    c.FilterIndex = [this] { return Output->FilterIndex(); };
    c.Effect = [this] { return CurrentEffect; };
    c.ShowPicture = [this](TDibRaster &picture) { ShowPicture(picture); };
    return c;
}

void MainWindow::onRunClicked() {
    // Nothing to export; say why rather than do nothing.
    if (!Player.Usable() || Session.Decoder().VideoStreamCount() <= 0 ||
        VideoPath->text().isEmpty()) {
        ShowPlainMessage("Please input video file.");
        return;
    }
    // The notice uses a carriage return, which the message window turns into a line break.
    if (Output->ImagesPerSecond() == 0) {
        ShowNotice(this, "Images Per Second is 0: there are no pictures to export.\rPlease "
                         "set a number above 0.");
        return;
    }
    // The player is held busy for the whole seek, so the frame shown is the work area's start when
    // the dialog opens.
    PlaybackController::BusyLoop busy(Player);
    setCursor(Qt::WaitCursor);
    SeekAndShow(Session.Area().StartUs);
    // The frame index is set before ShowPositionBar, which draws from it.
    Session.SetFrameIndexFrom(Session.Area().StartUs);
    ShowPositionBar();
    StartTimes->Show(Session.Area().StartUs);
    unsetCursor();
    // The player is checked again after the seek.
    if (!Exporter || !Player.Usable())
        return;
    // The format list is filled from the panel's serial choice before the dialog is shown.
    Exporter->FillFormatList(!Output->SerialPictures());
    // The decoder and the bitmaps stay until the dialog's run has let go of them.
    Exporter->ShowFor(MakeExportContext());
}

void MainWindow::SetEffect(EffectKind effect) {
    // SetEffect both shows and saves the effect; ShowEffect alone only shows it.
    ShowEffect(effect);
    KeepOutputChoices();
}

void MainWindow::ShowEffect(EffectKind effect) {
    CurrentEffect = effect;
    EffectCaption->setText(EffectText(effect));
    EffectIcon->setPicture(Skin::EffectIcon(effect));
}

void MainWindow::AttachEffectPicker(EffectPicker *picker) {
    Picker = picker;
    // A null picker leaves the window with no picker, and onEffectsClicked then does nothing.
    if (!picker)
        return;
    picker->SetMainWindow(this);
    connect(picker, &EffectPicker::EffectChosen, this, &MainWindow::SetEffect);
    connect(picker, &EffectPicker::RedrawPreview, this, &MainWindow::RedrawPreview);
    // The Effects button, disabled while the picker is open, is enabled again when the picker
    // closes.
    connect(picker, &EffectPicker::PickerClosed, this, [this] { EffectsButton->setEnabled(true); });
}

void MainWindow::AttachExportDialog(ExportDialog *dialog) {
    Exporter = dialog;
}

void MainWindow::AttachAboutWindow(AboutWindow *about) {
    About = about;
}

void MainWindow::onEffectsClicked() {
    if (!Picker)
        return;
    // The button stays disabled until the picker reports PickerClosed.
    EffectsButton->setEnabled(false);
    Picker->Open();
}
