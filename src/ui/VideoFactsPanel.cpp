/*
 * Lays out six caption and value label pairs under a "Video Information" heading, directly on the
 * window, and fills the value labels from a VideoFacts or a work-area length string. The group is
 * only the window's QObject child; its labels belong to the window.
 */
#include "ui/VideoFactsPanel.h"

#include "ui/PanelLabel.h"
#include "ui/Skin.h"
#include "video/VideoProbe.h"

#include <QLabel>

VideoFactsPanel::VideoFactsPanel(QWidget *window) : QObject(window) {
    setObjectName("VideoFactsPanel");
    MakePanelLabel(window, "Video Information", QRect(518, 50, 200, 16), true);
    const struct {
        QLabel **Value;
        const char *Name;
        const char *Caption;
        int X, Y, CaptionWidth, ValueWidth;
    } facts[] = {
        {&Duration, "duration_info", "Duration:", 516, 78, 56, 70},
        {&Frames, "frame_info", "Total frames:", 645, 78, 60, 68},
        {&Size, "size_info", "Size:", 516, 94, 56, 70},
        {&Aspect, "aspect_info", "Aspect:", 645, 94, 60, 68},
        {&FrameRate, "fps_info", "Frame Rate:", 516, 110, 56, 70},
        {&WorkAreaLength, "work_info", "Work Area:", 645, 110, 60, 68},
    };
    // A size smaller than the body's, so the longest times keep clear of the next caption.
    for (const auto &f : facts) {
        MakePanelLabel(window, f.Caption, QRect(f.X, f.Y, f.CaptionWidth, 16), false,
                       qPrintable(QString(f.Name) + "_caption"))
            ->setFont(Skin::UiFont(9));
        *f.Value = MakePanelLabel(
            window, QString(), QRect(f.X + f.CaptionWidth, f.Y, f.ValueWidth, 16), false, f.Name);
        (*f.Value)->setFont(Skin::UiFont(10));
    }
}

// The work area's length is left alone here; ShowWorkAreaLength sets it on its own.
void VideoFactsPanel::Show(const VideoFacts &facts) {
    Duration->setText(QString::fromStdString(facts.Duration));
    Frames->setText(QString::fromStdString(facts.Frames));
    Size->setText(QString::fromStdString(facts.Size));
    Aspect->setText(QString::fromStdString(facts.Aspect));
    FrameRate->setText(QString::fromStdString(facts.FrameRate));
}

void VideoFactsPanel::ShowWorkAreaLength(const std::string &length) {
    WorkAreaLength->setText(QString::fromStdString(length));
}

void VideoFactsPanel::Clear() {
    // All six values are emptied, the work area's length among them; the captions stay.
    for (QLabel *l : {Duration, Frames, Size, Aspect, FrameRate, WorkAreaLength})
        l->clear();
}
