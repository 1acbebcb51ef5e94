// The work area of the main window: the two markers above the position bar, the "Start"
// and "End" buttons and the two groups of time edits.

#include "ui/HoverImage.h"
#include "ui/MainWindow.h"
#include "ui/PictureButton.h"
#include "ui/Skin.h"
#include "video/Timing.h"

#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

constexpr int MarkerTop = 408;
constexpr int MarkerLeftmost = 274;
constexpr int MarkerRightmost = MarkerLeftmost + BarTravelPixels;
constexpr int MarkerWidth = 11;

// A pennant pointing down at the bar: teal for the start, amber for the end.
QImage MarkerPicture(bool start) {
    QImage img(MarkerWidth, 18, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath shape;
    shape.moveTo(0.5, 0.5);
    shape.lineTo(10.5, 0.5);
    shape.lineTo(10.5, 10.5);
    shape.lineTo(5.5, 17.5);
    shape.lineTo(0.5, 10.5);
    shape.closeSubpath();
    const QColor fill = start ? QColor(0x14, 0xb8, 0xa6) : QColor(0xf5, 0x9e, 0x0b);
    p.setPen(QPen(fill.darker(160), 1));
    p.setBrush(fill);
    p.drawPath(shape);
    p.setPen(QPen(Qt::white, 1.5));
    p.drawLine(QPointF(5.5, 3), QPointF(5.5, 9));
    return img;
}

// Hours, minutes and seconds of a group, each a whole decimal number or 0; none is limited
// to its clock range.
int64_t GroupTime(const QLineEdit *hours, const QLineEdit *minutes, const QLineEdit *seconds) {
    const auto part = [](const QLineEdit *e) -> int64_t {
        bool ok = false;
        const int value = e->text().toInt(&ok, 10);
        return ok ? value : 0;
    };
    return (part(hours) * 3600 + part(minutes) * 60 + part(seconds)) * 1000000;
}

} // namespace

void MainWindow::BuildWorkAreaControls() {
    Panel1 = new HoverImage(this);
    Panel1->setObjectName("Panel1");
    Panel1->setToolTip("Start");
    Panel1->setPicture(MarkerPicture(true));
    Panel2 = new HoverImage(this);
    Panel2->setObjectName("Panel2");
    Panel2->setToolTip("End");
    Panel2->setPicture(MarkerPicture(false));
    work_image = new QFrame(this);
    work_image->setObjectName("work_image");
    work_image->setStyleSheet("QFrame#work_image { background: #f59e0b; }");
    work_image->hide();
    // The bar runs under the end marker's pennant; the markers stand above it so that a
    // press on any of their rows reaches them.
    Panel1->raise();
    Panel2->raise();
    ResetMarkers();

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setText("Start");
    SpeedButton1->setToolTip("Set Start");
    SpeedButton1->setGeometry(274, 444, 30, 16);
    SpeedButton2 = new QToolButton(this);
    SpeedButton2->setObjectName("SpeedButton2");
    SpeedButton2->setText("End");
    SpeedButton2->setToolTip("Set End");
    SpeedButton2->setGeometry(392, 444, 30, 16);
    for (QToolButton *b : {SpeedButton1, SpeedButton2}) {
        b->setAutoRaise(true);
        b->setFont(Skin::UiFont(10, true));
        b->setStyleSheet("QToolButton { color: #0f766e; border: none; padding: 0; }"
                         " QToolButton:hover { color: #14b8a6; }");
    }
    connect(SpeedButton1, &QToolButton::clicked, this, &MainWindow::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &MainWindow::SpeedButton2Click);

    const struct {
        QLineEdit **Edit;
        const char *Name;
        int X;
        bool End;
    } edits[] = {
        {&SH_EDIT, "SH_EDIT", 305, false}, {&SM_EDIT, "SM_EDIT", 330, false},
        {&SS_EDIT, "SS_EDIT", 355, false}, {&EH_EDIT, "EH_EDIT", 423, true},
        {&EM_EDIT, "EM_EDIT", 448, true},  {&ES_EDIT, "ES_EDIT", 473, true},
    };
    for (const auto &e : edits) {
        auto *edit = new QLineEdit("00", this);
        edit->setObjectName(e.Name);
        edit->setGeometry(e.X, 444, 18, 17);
        edit->setMaxLength(2);
        edit->setFont(Skin::UiFont(10));
        edit->setAlignment(Qt::AlignCenter);
        edit->setTextMargins(0, 0, 0, 0);
        edit->setStyleSheet("QLineEdit { background: white; border: 1px solid #c8d1db;"
                            " padding: 0; }");
        // A right click offers nothing here.
        edit->setContextMenuPolicy(Qt::PreventContextMenu);
        if (e.End)
            connect(edit, &QLineEdit::textChanged, this, [this, edit] { EndEditChange(edit); });
        else
            connect(edit, &QLineEdit::textChanged, this, [this, edit] { StartEditChange(edit); });
        *e.Edit = edit;
        // The colons between hours, minutes and seconds.
        if (e.X != 305 && e.X != 423) {
            auto *colon = new QLabel(":", this);
            colon->setFont(Skin::UiFont(11, true));
            colon->setStyleSheet("color: #1f2933; background: transparent;");
            colon->setAlignment(Qt::AlignCenter);
            colon->setGeometry(e.X - 7, 444, 7, 16);
        }
    }
}

void MainWindow::ResetMarkers() {
    Panel1->setGeometry(MarkerLeftmost, MarkerTop, MarkerWidth, 18);
    Panel2->setGeometry(MarkerRightmost, MarkerTop, MarkerWidth, 18);
    work_image->setGeometry(MarkerLeftmost + MarkerWidth, 415, BarTravelPixels, 4);
}

void MainWindow::RefreshWorkBar() {
    work_image->setGeometry(Panel1->x() + MarkerWidth, 415, Panel2->x() - Panel1->x(), 4);
}

int MainWindow::MarkerLeftFor(int64_t timeUs) const {
    return Session.MarkerPixelsFor(timeUs) + MarkerLeftmost;
}

void MainWindow::UpdateWorkAreaInfo() {
    const WorkArea &area = Session.Area();
    work_info->setText(QString::fromStdString(TimeText(area.EndUs - area.StartUs)));
    total_info->setText(QString("Total:%1 Frames.").arg(area.ExportCount));
}

void MainWindow::SpeedButton1Click() {
    if (!Usable() || !Session.SetStartFromPicture())
        return;
    Panel1->move(MarkerLeftFor(Session.Area().StartUs), MarkerTop);
    RefreshWorkBar();
    UpdateWorkAreaInfo();
    PaintBox1Paint();
}

void MainWindow::SpeedButton2Click() {
    if (!Usable() || !Session.SetEndFromPicture())
        return;
    Panel2->move(MarkerLeftFor(Session.Area().EndUs), MarkerTop);
    RefreshWorkBar();
    UpdateWorkAreaInfo();
    PaintBox1Paint();
    ShowTimeInEdits(Session.Area().EndUs, true);
}

void MainWindow::StartEditChange(QLineEdit *changed) {
    EditGroupChange(changed, false);
}

void MainWindow::EndEditChange(QLineEdit *changed) {
    EditGroupChange(changed, true);
}

void MainWindow::EditGroupChange(QLineEdit *changed, bool endGroup) {
    PlaybackState &playback = Session.Playback();
    if (playback.UpdatingEdits || changed->text().size() < 2)
        return;
    if (!Session.Loaded() || !Usable())
        return;
    const auto groupTime = [this, endGroup] {
        return endGroup ? GroupTime(EH_EDIT, EM_EDIT, ES_EDIT)
                        : GroupTime(SH_EDIT, SM_EDIT, SS_EDIT);
    };
    int64_t t = groupTime();
    if (!Session.TimeInsideVideo(t)) {
        playback.UpdatingEdits = true;
        changed->setText("00");
        playback.UpdatingEdits = false;
        t = groupTime();
    }
    TBusyLoop busy(*this);
    setCursor(Qt::WaitCursor);
    const bool taken = endGroup ? Session.SetEndAt(t) : Session.SetStartAt(t);
    unsetCursor();
    if (!taken)
        return;
    PaintBox1Paint();
    (endGroup ? Panel2 : Panel1)->move(MarkerLeftFor(t), MarkerTop);
    RefreshWorkBar();
    UpdateWorkAreaInfo();
}

bool MainWindow::MarkerEvent(QObject *watched, QEvent *e) {
    if (watched != Panel1 && watched != Panel2)
        return false;
    auto *marker = static_cast<HoverImage *>(watched);
    auto *mouse = static_cast<QMouseEvent *>(e);
    const int screenX = static_cast<int>(std::floor(mouse->globalPosition().x()));
    const bool active = Session.Loaded() && PLAY_BUTTON->isEnabled() && Usable();
    PlaybackState &playback = Session.Playback();
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::LeftButton) {
            playback.DraggingMarker = true;
            playback.LastDragX = screenX;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (mouse->button() == Qt::LeftButton && playback.DraggingMarker) {
            // A drag ends with its button, whether or not it could change anything.
            playback.DraggingMarker = false;
            if (active) {
                playback.UpdatingEdits = true;
                CommitMarker(marker);
                playback.UpdatingEdits = false;
            }
        }
        break;
    case QEvent::MouseMove:
        if (playback.DraggingMarker && active) {
            playback.UpdatingEdits = true;
            DragMarker(marker, screenX);
            playback.UpdatingEdits = false;
        }
        break;
    default:
        break;
    }
    // The watcher only looks; the marker gets every event as well.
    return false;
}

void MainWindow::DragMarker(HoverImage *marker, int screenX) {
    PlaybackState &playback = Session.Playback();
    const int dx = screenX - playback.LastDragX;
    if (marker == Panel1) {
        int left = std::max(Panel1->x() + dx, MarkerLeftmost);
        if (left >= Panel2->x())
            left = Panel2->x() - 1;
        Panel1->move(left, MarkerTop);
    } else {
        int left = std::min(Panel2->x() + dx, MarkerRightmost);
        if (Panel1->x() >= left)
            left = Panel1->x() + 1;
        Panel2->move(left, MarkerTop);
    }
    playback.LastDragX = screenX;
    RefreshWorkBar();
}

void MainWindow::CommitMarker(HoverImage *marker) {
    const bool start = marker == Panel1;
    const int pixels = marker->x() - MarkerLeftmost;
    TBusyLoop busy(*this);
    setCursor(Qt::WaitCursor);
    const int64_t t = start ? Session.CommitStartMarker(pixels) : Session.CommitEndMarker(pixels);
    unsetCursor();
    PaintBox1Paint();
    ShowTimeInEdits(t, !start);
    UpdateWorkAreaInfo();
}
