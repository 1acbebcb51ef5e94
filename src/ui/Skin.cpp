/*
 * Paints every picture the windows use at run time from one palette: window backgrounds, the logo,
 * title-bar buttons, body buttons and effect samples. Button pictures are strips of four cells in
 * Normal, Hover, Pressed, Disabled order, the frame order the picture button reads. Body buttons
 * go through DrawBodyButton, which fits a glyph and a caption into each cell, and DrawGlyph, which
 * draws each glyph in fractions of the box's shorter side around its centre. Effect icons come
 * from a small painted scene passed through each effect, made once and kept for the program's
 * life.
 */
#include "ui/Skin.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "imaging/DibRaster.h"
#include "imaging/Effects.h"
#include "platform/InterfaceFont.h"
#include "ui/TableText.h"

namespace Skin {
namespace {

// One palette for every window.
const QColor TitleBar(0x1f, 0x29, 0x33);
const QColor TitleText(0xf8, 0xfa, 0xfc);
const QColor TitleDim(0x94, 0xa3, 0xb8);
const QColor BodyTop(0xf4, 0xf6, 0xf9);
const QColor BodyBottom(0xe3, 0xe8, 0xee);
const QColor Border(0x0b, 0x11, 0x17);
const QColor Panel(0xff, 0xff, 0xff);
const QColor PanelBorder(0xc8, 0xd1, 0xdb);
const QColor Ink(0x1f, 0x29, 0x33);
const QColor Accent(0x14, 0xb8, 0xa6);
const QColor AccentDark(0x0f, 0x76, 0x6e);
const QColor AccentPale(0xd5, 0xf5, 0xf0);
const QColor Danger(0xe5, 0x48, 0x4d);

// The order of the strip cells; cell s starts at s times the cell width.
enum State { Normal, Hover, Pressed, Disabled };

// RGB32 has no alpha, so the fill gives every pixel a defined colour before any painting.
QImage Blank(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(BodyTop);
    return img;
}

void DrawBody(QPainter &p, int w, int h) {
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, BodyTop);
    g.setColorAt(1, BodyBottom);
    p.fillRect(0, 0, w, h, g);
}

// Title bar with the logo and a title; the window's outline begins at (1, 1).
void DrawTitleBar(QPainter &p, int w, const QString &title, const QString &subtitle = {}) {
    // The last 2 rows of the bar become the accent line.
    p.fillRect(0, 0, w, TitleBarHeight, TitleBar);
    p.fillRect(0, TitleBarHeight - 2, w, 2, Accent);
    p.drawImage(QPoint(7, 4), Logo(17));
    p.setPen(TitleText);
    p.setFont(UiFont(13, true));
    // The title starts at x 30, right of the 17 px logo drawn at x 7.
    p.drawText(QRect(30, 1, w - 30, TitleBarHeight - 3), Qt::AlignLeft | Qt::AlignVCenter, title);
    if (!subtitle.isEmpty()) {
        const int titleWidth = QFontMetrics(UiFont(13, true)).horizontalAdvance(title);
        p.setPen(TitleDim);
        p.setFont(UiFont(11));
        // The subtitle starts 10 px after the bold title's measured width, in the dimmer colour
        // and smaller type.
        p.drawText(QRect(30 + titleWidth + 10, 2, w, TitleBarHeight - 3),
                   Qt::AlignLeft | Qt::AlignVCenter, subtitle);
    }
}

void DrawOutline(QPainter &p, int w, int h) {
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Border, 1));
    p.setBrush(Qt::NoBrush);
    // Half-pixel offsets put the 1 px antialiased line on pixel centres, so it stays sharp.
    p.drawRoundedRect(QRectF(1.5, 1.5, w - 2.0, h - 2.0), 4, 4);
    p.setRenderHint(QPainter::Antialiasing, false);
}

void DrawPanel(QPainter &p, const QRect &r, const QColor &fill = Panel) {
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(PanelBorder, 1));
    p.setBrush(fill);
    // Inset by half a pixel so the 1 px border falls inside `r`.
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    p.setRenderHint(QPainter::Antialiasing, false);
}

// Body, then title bar, then outline, so nothing covers the outline.
QImage WindowBackground(int w, int h, const QString &title, const QString &subtitle = {}) {
    QImage img = Blank(w, h);
    QPainter p(&img);
    DrawBody(p, w, h);
    DrawTitleBar(p, w, title, subtitle);
    DrawOutline(p, w, h);
    return img;
}

void DrawGlyph(QPainter &p, Glyph glyph, const QRectF &box, const QColor &ink) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // Coordinates are fractions of s from the box's centre: a 20 by 30 box gives s 20, and Play's
    // triangle runs from (-5, -7) to (7, 0) to (-5, 7) around the centre.
    const double s = std::min(box.width(), box.height());
    const QPointF c = box.center();
    auto rect = [&](double x, double y, double w, double h) {
        p.drawRoundedRect(QRectF(c.x() + x * s, c.y() + y * s, w * s, h * s), s * 0.04, s * 0.04);
    };
    auto triangle = [&](double x0, double y0, double x1, double y1, double x2, double y2) {
        QPainterPath path;
        path.moveTo(c.x() + x0 * s, c.y() + y0 * s);
        path.lineTo(c.x() + x1 * s, c.y() + y1 * s);
        path.lineTo(c.x() + x2 * s, c.y() + y2 * s);
        path.closeSubpath();
        p.drawPath(path);
    };
    switch (glyph) {
    case Glyph::None:
        break;
    case Glyph::Play:
        triangle(-0.25, -0.35, 0.35, 0, -0.25, 0.35);
        break;
    case Glyph::Pause:
        rect(-0.3, -0.33, 0.2, 0.66);
        rect(0.1, -0.33, 0.2, 0.66);
        break;
    case Glyph::Stop:
        rect(-0.3, -0.3, 0.6, 0.6);
        break;
    case Glyph::Previous:
        rect(-0.36, -0.3, 0.12, 0.6);
        triangle(0.3, -0.3, -0.2, 0, 0.3, 0.3);
        break;
    case Glyph::Next:
        rect(0.24, -0.3, 0.12, 0.6);
        triangle(-0.3, -0.3, 0.2, 0, -0.3, 0.3);
        break;
    case Glyph::Capture: {
        rect(-0.4, -0.22, 0.8, 0.56);
        rect(-0.16, -0.34, 0.32, 0.14);
        // A hollow lens ring over the body, teal on light ink and white on dark ink, so it shows
        // against either.
        p.setBrush(QColor(255, 255, 255, 0));
        p.setPen(
            QPen(ink.lightness() > 128 ? QColor(0x0f, 0x76, 0x6e) : QColor(Qt::white), s * 0.08));
        p.drawEllipse(QPointF(c.x(), c.y() + 0.06 * s), 0.15 * s, 0.15 * s);
        break;
    }
    case Glyph::Open:
    // Open and Folder share one folder shape.
    case Glyph::Folder: {
        QPainterPath path;
        path.moveTo(c.x() - 0.42 * s, c.y() - 0.28 * s);
        path.lineTo(c.x() - 0.1 * s, c.y() - 0.28 * s);
        path.lineTo(c.x() + 0.0 * s, c.y() - 0.18 * s);
        path.lineTo(c.x() + 0.42 * s, c.y() - 0.18 * s);
        path.lineTo(c.x() + 0.42 * s, c.y() + 0.3 * s);
        path.lineTo(c.x() - 0.42 * s, c.y() + 0.3 * s);
        path.closeSubpath();
        p.drawPath(path);
        break;
    }
    case Glyph::Effects:
        // Four strokes through the centre at 0, 45, 90 and 135 degrees form an eight-pointed star.
        for (int i = 0; i < 4; ++i) {
            const double a = i * 3.14159265 / 4;
            p.setPen(QPen(ink, s * 0.09, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(c.x() + std::cos(a) * 0.38 * s, c.y() + std::sin(a) * 0.38 * s),
                       QPointF(c.x() - std::cos(a) * 0.38 * s, c.y() - std::sin(a) * 0.38 * s));
        }
        break;
    case Glyph::Run:
    case Glyph::Start:
        rect(-0.4, -0.09, 0.45, 0.18);
        triangle(0.0, -0.3, 0.42, 0, 0.0, 0.3);
        break;
    case Glyph::Help:
        p.setPen(ink);
        // The type size follows s and is truncated to whole pixels.
        p.setFont(UiFont(int(s * 0.85), true));
        p.drawText(box, Qt::AlignCenter, "?");
        break;
    case Glyph::Home:
        triangle(-0.42, -0.02, 0, -0.4, 0.42, -0.02);
        rect(-0.28, -0.04, 0.56, 0.38);
        break;
    case Glyph::Social:
        p.setPen(ink);
        p.setFont(UiFont(int(s * 0.8), true));
        p.drawText(box, Qt::AlignCenter, "f");
        break;
    case Glyph::Menu:
        rect(-0.36, -0.3, 0.72, 0.12);
        rect(-0.36, -0.06, 0.72, 0.12);
        rect(-0.36, 0.18, 0.72, 0.12);
        break;
    }
    p.restore();
}

// Colours of a body button in each state: fill top, fill bottom, border, ink.
struct ButtonLook {
    QColor Top, Bottom, Edge, Ink;
};

ButtonLook LookOf(State state) {
    switch (state) {
    case Hover:
        return {QColor(0xec, 0xfd, 0xfa), AccentPale, Accent, AccentDark};
    case Pressed:
        return {AccentDark, QColor(0x0b, 0x5f, 0x59), AccentDark, Qt::white};
    case Disabled:
        return {QColor(0xee, 0xf0, 0xf3), QColor(0xe5, 0xe7, 0xeb), QColor(0xd1, 0xd5, 0xdb),
                QColor(0xa3, 0xaa, 0xb4)};
    case Normal:
        break;
    }
    // Normal, and any value outside the switch, gets the plain look.
    return {Qt::white, QColor(0xe8, 0xec, 0xf1), QColor(0xa7, 0xb2, 0xbf), Ink};
}

void DrawBodyButton(QPainter &p, const QRect &r, State state, Glyph glyph, const QString &caption) {
    const ButtonLook look = LookOf(state);
    // The corners show the body behind the button.
    QLinearGradient body(r.topLeft(), r.bottomLeft());
    body.setColorAt(0, BodyTop);
    body.setColorAt(1, BodyBottom);
    p.fillRect(r, body);
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, look.Top);
    fill.setColorAt(1, look.Bottom);
    p.setPen(QPen(look.Edge, 1));
    p.setBrush(fill);
    // At most 5, or a quarter of the height for low buttons: height 20 gives 5, height 16 gives 4.
    const double radius = std::min(5.0, r.height() / 4.0);
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    p.setRenderHint(QPainter::Antialiasing, false);

    // Pressed content moves 1 px right and down, so the button appears to sink.
    const int shift = state == Pressed ? 1 : 0;
    // The content area lies 4 px in from the sides and 3 px in from top and bottom.
    const QRect inner = r.adjusted(4, 3, -4, -3).translated(shift, shift);
    if (caption.isEmpty()) {
        // A glyph-only button gets a glyph square of 90% of the inner area's shorter side: a 34 by
        // 31 cell has a 26 by 25 inner area and a 22.5 px glyph.
        const double g = std::min(inner.width(), inner.height()) * 0.9;
        DrawGlyph(p, glyph,
                  QRectF(inner.center().x() - g / 2 + 0.5, inner.center().y() - g / 2 + 0.5, g, g),
                  look.Ink);
        return;
    }
    // Half the height, clamped to 11 to 16 px: height 31 gives 15, height 84 gives 16, height 21
    // gives 11.
    int pixelSize = std::clamp(r.height() / 2, 11, 16);
    QFont font = UiFont(pixelSize, true);
    int textWidth = QFontMetrics(font).horizontalAdvance(caption);
    // The glyph takes at most the inner height and 22 px, with a 6 px gap before the caption.
    int glyphSize = glyph == Glyph::None ? 0 : std::min(inner.height(), 22);
    int gap = glyphSize ? 6 : 0;
    // A caption too wide for a small button gets a smaller type, then a smaller glyph.
    while (glyphSize + gap + textWidth > inner.width() && pixelSize > 10) {
        font = UiFont(--pixelSize, true);
        textWidth = QFontMetrics(font).horizontalAdvance(caption);
    }
    // If 10 px type still does not fit, the gap narrows to 3 and the glyph shrinks to the room
    // left, down to 0, when it is no longer drawn.
    if (glyphSize && glyphSize + gap + textWidth > inner.width()) {
        gap = 3;
        glyphSize = std::max(0, std::min(glyphSize, inner.width() - gap - textWidth));
    }
    // Glyph, gap and caption are centred as one group inside the inner area.
    int x = inner.left() + (inner.width() - glyphSize - gap - textWidth) / 2;
    if (glyphSize) {
        DrawGlyph(p, glyph,
                  QRectF(x, inner.center().y() - glyphSize / 2.0 + 0.5, glyphSize, glyphSize),
                  look.Ink);
        x += glyphSize + gap;
    }
    p.setPen(look.Ink);
    p.setFont(font);
    p.drawText(QRect(x, inner.top(), textWidth + 2, inner.height()),
               Qt::AlignLeft | Qt::AlignVCenter, caption);
}

enum class TitleGlyph { Close, Minimise, Menu, Social };

// Title-bar buttons sit on the flat title colour; hover lights them up.
// Buttons reaching down to the title bar's accent line (top + h > 24) carry it on.
QImage TitleButton(int w, int h, TitleGlyph glyph, int top) {
    const bool close = glyph == TitleGlyph::Close;
    // A strip four cells wide, one per state.
    QImage img(w * 4, h, QImage::Format_RGB32);
    QPainter p(&img);
    for (int s = Normal; s <= Disabled; ++s) {
        const QRect r(s * w, 0, w, h);
        p.fillRect(r, TitleBar);
        QColor fill = TitleBar;
        QColor ink(0xcb, 0xd5, 0xe1);
        if (s == Hover) {
            fill = close ? Danger : QColor(0x3b, 0x4a, 0x5a);
            ink = Qt::white;
        } else if (s == Pressed) {
            fill = close ? QColor(0xb9, 0x2f, 0x34) : QColor(0x2a, 0x36, 0x43);
            ink = Qt::white;
        } else if (s == Disabled) {
            ink = QColor(0x5b, 0x66, 0x74);
        }
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), 3, 3);
        // The button sits `top` px below the window's top, so lineTop is the accent line's first
        // row in the button's own coordinates; the rows from there down are painted in the accent
        // colour.
        const int lineTop = TitleBarHeight - 2 - top;
        if (lineTop < h)
            p.fillRect(QRect(r.left(), lineTop, w, h - lineTop), Accent);
        p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
        const QPointF c = QRectF(r).center();
        // The glyph's half-size is 22% of the shorter side: the 45 by 19 close button gives about
        // 4.2 px.
        const double a = std::min(w, h) * 0.22;
        switch (glyph) {
        case TitleGlyph::Close:
            p.drawLine(c + QPointF(-a, -a), c + QPointF(a, a));
            p.drawLine(c + QPointF(-a, a), c + QPointF(a, -a));
            break;
        case TitleGlyph::Minimise:
            p.drawLine(c + QPointF(-a, a * 0.6), c + QPointF(a, a * 0.6));
            break;
        case TitleGlyph::Menu:
            for (double dy : {-a * 0.8, 0.0, a * 0.8})
                p.drawLine(c + QPointF(-a * 1.1, dy), c + QPointF(a * 1.1, dy));
            break;
        case TitleGlyph::Social:
            DrawGlyph(p, Glyph::Social, QRectF(r).adjusted(4, 2, -4, -2), ink);
            break;
        }
        p.setRenderHint(QPainter::Antialiasing, false);
    }
    return img;
}

// The scene the effect samples start from: sky, sun, hills and a meadow.
QImage SampleScene() {
    // 32 by 32, the size of the icon box in EffectButton.
    QImage img(32, 32, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient sky(0, 0, 0, 20);
    sky.setColorAt(0, QColor(0x38, 0x8b, 0xfd));
    sky.setColorAt(1, QColor(0xa5, 0xd8, 0xff));
    p.fillRect(0, 0, 32, 32, sky);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xd4, 0x3b));
    p.drawEllipse(QPointF(23, 9), 5, 5);
    p.setBrush(QColor(0x2f, 0x9e, 0x44));
    // The hills are centred near or below the bottom edge, so only their tops show.
    p.drawEllipse(QPointF(8, 30), 17, 11);
    p.setBrush(QColor(0x69, 0xdb, 0x7c));
    p.drawEllipse(QPointF(26, 33), 15, 10);
    p.setBrush(QColor(0xe0, 0x31, 0x31));
    p.drawRect(QRectF(11, 17, 6, 5));
    p.setBrush(QColor(0x86, 0x2e, 0x1a));
    QPainterPath roof;
    roof.moveTo(10, 17.5);
    roof.lineTo(14, 13.5);
    roof.lineTo(18, 17.5);
    p.drawPath(roof);
    return img;
}

// The scene as a frame reaches the effects: 32 bits per pixel, bottom row first, so that
// the effects whose result depends on the order they visit rows in look as they do on video.
TDibRaster SceneRaster(const QImage &scene) {
    TDibRaster raster;
    // 32 bits per pixel, so each row copies the width times 4 bytes straight from an RGB32 scan
    // line.
    raster.Allocate(scene.width(), scene.height(), 32);
    // Image row y goes to raster row RowCount - 1 - y: with 32 rows, image row 0 lands in raster
    // row 31.
    for (int y = 0; y < scene.height(); ++y)
        std::memcpy(raster.Row(raster.RowCount - 1 - y), scene.constScanLine(y),
                    static_cast<size_t>(scene.width()) * 4);
    return raster;
}

QImage ToImage(const TDibRaster &raster) {
    QImage image(raster.Width, raster.RowCount, QImage::Format_RGB32);
    // Copies 4 bytes per pixel, so the raster must be 32 bits per pixel, as SceneRaster makes it.
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(image.scanLine(y), raster.Row(raster.RowCount - 1 - y),
                    static_cast<size_t>(image.width()) * 4);
    return image;
}

// The noise differs on every call, so each picture is made once and shown from then on,
// alike wherever it appears.
const std::array<QImage, kEffectCount> &EffectIcons() {
    // A function-local static, built once on the first call, with C++ guaranteeing a single
    // initialisation even across threads.
    static const std::array<QImage, kEffectCount> icons = [] {
        std::array<QImage, kEffectCount> made;
        const QImage scene = SampleScene();
        for (const EffectDescription &effect : kEffects) {
            TDibRaster sample = SceneRaster(scene);
            ApplyEffect(sample, effect.Kind);
            // Each effect's picture goes to the slot indexed by its Kind, and EffectIcon reads
            // that same slot.
            made[static_cast<size_t>(effect.Kind)] = ToImage(sample);
        }
        return made;
    }();
    return icons;
}

} // namespace

// A default font with the interface family list as fallbacks, sized in pixels so text fits the
// fixed pixel layouts.
QFont UiFont(int pixelSize, bool bold) {
    QFont f;
    f.setFamilies(UiFontFamilies());
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

const QStringList &UiFontFamilies() {
    return InterfaceFontFamilies();
}

QImage Logo(int size) {
    // Premultiplied ARGB filled transparent, so the Clear composition below can cut real holes.
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    const double s = size;
    // A film reel: a teal disc with five windows around a hub, film running off its foot.
    QRadialGradient disc(QPointF(s * 0.4, s * 0.35), s * 0.6);
    disc.setColorAt(0, QColor(0x5e, 0xea, 0xd4));
    disc.setColorAt(1, AccentDark);
    p.setPen(Qt::NoPen);
    // The film strip is drawn before the disc, so the disc overlaps its left end.
    p.setBrush(QColor(0xf5, 0x9e, 0x0b));
    p.drawRoundedRect(QRectF(s * 0.45, s * 0.78, s * 0.53, s * 0.16), s * 0.03, s * 0.03);
    p.setBrush(disc);
    p.drawEllipse(QRectF(s * 0.04, s * 0.04, s * 0.8, s * 0.8));
    const QPointF c(s * 0.44, s * 0.44);
    // Clear mode punches five transparent windows through the disc; SourceOver comes back before
    // the hub is drawn.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    for (int i = 0; i < 5; ++i) {
        // The first window sits straight above the hub at -90 degrees and each next one 72 degrees
        // further round.
        const double a = -3.14159265 / 2 + i * 2 * 3.14159265 / 5;
        p.drawEllipse(QPointF(c.x() + std::cos(a) * s * 0.23, c.y() + std::sin(a) * s * 0.23),
                      s * 0.095, s * 0.095);
    }
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setBrush(QColor(0xf8, 0xfa, 0xfc));
    p.drawEllipse(c, s * 0.06, s * 0.06);
    // Sprocket holes on the film.
    if (size >= 32) {
        // Only logos of 32 px or more get sprocket holes.
        p.setBrush(QColor(0x78, 0x35, 0x0f));
        for (int i = 0; i < 4; ++i)
            p.drawRect(QRectF(s * (0.52 + i * 0.11), s * 0.835, s * 0.05, s * 0.05));
    }
    return img;
}

QIcon AppIcon() {
    QIcon icon;
    // Seven sizes let the platform pick the nearest one for each use.
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(Logo(size)));
    return icon;
}

const std::vector<QRect> &MainPanels() {
    // A static vector, so every call returns the same object; MainBackground compares against its
    // last entry to give the effect panel its paler fill.
    static const std::vector<QRect> panels = {
        {14, 42, 490, 44},    // the video's name and the open button
        {14, 412, 490, 64},   // the player, the position bar and the work area
        {511, 42, 265, 90},   // the video's facts
        {511, 145, 265, 130}, // the output size and the interpolation, captions included
        {511, 290, 265, 50},  // images per second and the count
        {511, 350, 265, 58},  // the kind of output
        {511, 422, 146, 26},  // the current effect, on a paler ground
    };
    return panels;
}

QImage MainBackground() {
    // The main window's fixed size; every coordinate below is in this frame.
    const int w = 790, h = 530;
    QImage img = Blank(w, h);
    QPainter p(&img);
    DrawBody(p, w, h);
    DrawTitleBar(p, w, "Stillreel", "Video to still pictures");
    // The video line, the player, the facts, the output choices and the effect; the
    // controls sit on these panels, and the preview's frame over the video line's edge.
    for (const QRect &panel : MainPanels())
        DrawPanel(p, panel, panel == MainPanels().back() ? QColor(0xf8, 0xfa, 0xfc) : Panel);
    p.setPen(Ink);
    p.setFont(UiFont(12, true));
    p.drawText(QRect(24, 54, 72, 21), Qt::AlignLeft | Qt::AlignVCenter, "Video:");
    QLinearGradient frame(0, 83, 0, 409);
    frame.setColorAt(0, QColor(0x27, 0x32, 0x3f));
    frame.setColorAt(1, QColor(0x14, 0x1b, 0x24));
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(0x0b, 0x11, 0x17), 1));
    p.setBrush(frame);
    // The preview frame is a 490 by 326 rounded rectangle, with a black 478 by 318 picture area
    // inside it at (21, 87).
    p.drawRoundedRect(QRectF(14.5, 82.5, 490, 326), 5, 5);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(21, 87, 478, 318, Qt::black);
    // Footer.
    p.fillRect(2, 486, w - 3, h - 488, QColor(0xd9, 0xe0, 0xe8));
    // The footer runs from y 486 to 2 px above the bottom, with a 1 px panel-border line along its
    // top; the outline is drawn after it so it stays on top.
    p.fillRect(2, 486, w - 3, 1, PanelBorder);
    DrawOutline(p, w, h);
    return img;
}

QImage MessageBackground() {
    const int w = 363, h = 197;
    QImage img = WindowBackground(w, h, "Stillreel");
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    // A mark beside the message, left of its first line.
    p.setPen(Qt::NoPen);
    p.setBrush(Accent);
    // The mark is a 26 px disc at (18, 64) with a white "i" centred in it.
    p.drawEllipse(QRectF(18, 64, 26, 26));
    p.setPen(Qt::white);
    p.setFont(UiFont(17, true));
    p.drawText(QRectF(18, 64, 26, 26), Qt::AlignCenter, "i");
    p.setRenderHint(QPainter::Antialiasing, false);
    // A divider at y 138, 14 px in from each side.
    p.fillRect(14, 138, w - 28, 1, PanelBorder);
    return img;
}

QImage AboutBackground() {
    const int w = 400, h = 234;
    QImage img = WindowBackground(w, h, "About Stillreel");
    QPainter p(&img);
    p.drawImage(QPoint(24, 44), Logo(76));
    p.setPen(Ink);
    p.setFont(UiFont(30, true));
    p.drawText(QRect(116, 48, 250, 40), Qt::AlignLeft | Qt::AlignVCenter, "Stillreel");
    p.setFont(UiFont(13));
    p.setPen(QColor(0x47, 0x55, 0x69));
    p.drawText(QRect(116, 92, 240, 20), Qt::AlignLeft | Qt::AlignVCenter,
               "Turn video into still pictures.");
    // "Version" stands left of the version label.
    p.setFont(UiFont(13, true));
    p.setPen(Ink);
    // Right-aligned in a box that ends at x 356.
    p.drawText(QRect(250, 79, 106, 18), Qt::AlignRight | Qt::AlignVCenter, "Version");
    p.fillRect(24, 150, w - 48, 1, PanelBorder);
    return img;
}

QImage SplashPicture() {
    const int w = 430, h = 239;
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, QColor(0x0f, 0x17, 0x2a));
    g.setColorAt(1, QColor(0x13, 0x4e, 0x4a));
    p.fillRect(img.rect(), g);
    // Film edges along the top and the bottom.
    for (int y : {0, h - 18}) {
        // Film bands 18 px high along the top and the bottom edges.
        p.fillRect(0, y, w, 18, QColor(0x0b, 0x11, 0x17));
        // Holes 11 by 8 every 22 px from x 8: across 430 px that makes 20 holes, the last starting
        // at 426 and clipped at the edge.
        for (int x = 8; x < w; x += 22)
            p.fillRect(x, y + 5, 11, 8, QColor(0x33, 0x41, 0x55));
    }
    p.drawImage(QPoint(34, 64), Logo(112));
    p.setPen(Qt::white);
    p.setFont(UiFont(46, true));
    p.drawText(QRect(160, 72, 260, 60), Qt::AlignLeft | Qt::AlignVCenter, "Stillreel");
    p.setPen(QColor(0x99, 0xf6, 0xe4));
    p.setFont(UiFont(15));
    p.drawText(QRect(163, 132, 260, 24), Qt::AlignLeft | Qt::AlignVCenter,
               "Turn video into still pictures");
    p.setPen(TitleDim);
    p.setFont(UiFont(11));
    p.drawText(QRect(163, 164, 250, 18), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromUtf8("Version 4.0  \u00b7  Tessaline"));
    return img;
}

QImage PickerBackground() {
    // A plain window background of 202 by 529 with no panels.
    return WindowBackground(202, 529, "Effects");
}

QImage ExportBackground() {
    const int w = 459, h = 326;
    QImage img = WindowBackground(w, h, "Export");
    QPainter p(&img);
    // Destination above, format and its options below; progress and start on the body.
    DrawPanel(p, QRect(14, 40, w - 28, 71));
    DrawPanel(p, QRect(14, 113, w - 28, 113));
    return img;
}

QImage CloseButton() {
    // Cell width, cell height, glyph, and the button's distance from the window top, which decides
    // how much accent line it carries.
    return TitleButton(45, 19, TitleGlyph::Close, 1);
}

QImage MinimiseButton() {
    return TitleButton(27, 21, TitleGlyph::Minimise, 2);
}

QImage ExitButton() {
    return TitleButton(45, 21, TitleGlyph::Close, 2);
}

QImage MenuButton() {
    return TitleButton(30, 23, TitleGlyph::Menu, 3);
}

QImage SocialButton() {
    return TitleButton(30, 23, TitleGlyph::Social, 3);
}

QImage MessageButtons() {
    // Each caption's cells sit in a row at its Top, four states across; the strip is 4 cells wide
    // and 8 cell heights tall, and the named row constants let readers of the strip find their
    // captions.
    const int w = MessageButtonWidth, h = MessageButtonHeight;
    struct Row {
        int Top;
        const char *Text;
    };
    const Row rows[] = {{0, "Open"},  {29, "Save"},   {OkRow, "Ok"},          {CancelRow, "Cancel"},
                        {116, "Yes"}, {145, "Close"}, {YesAllRow, "Yes all"}, {NoRow, "No"}};
    QImage img(4 * w, 8 * h, QImage::Format_RGB32);
    QPainter p(&img);
    // Each caption is drawn in all four states, Normal to Disabled, left to right.
    for (const Row &row : rows)
        for (int s = Normal; s <= Disabled; ++s)
            DrawBodyButton(p, QRect(s * w, row.Top, w, h), State(s), Glyph::None, row.Text);
    return img;
}

QImage ButtonStrip(QSize cell, Glyph glyph, const QString &caption) {
    QImage img(cell.width() * 4, cell.height(), QImage::Format_RGB32);
    QPainter p(&img);
    // Each state fills its own cell, left to right.
    for (int s = Normal; s <= Disabled; ++s)
        DrawBodyButton(p, QRect(QPoint(s * cell.width(), 0), cell), State(s), glyph, caption);
    return img;
}

QImage OpenButton() {
    return ButtonStrip({67, 31}, Glyph::Open, "Open");
}

QImage PlaybackButton(Glyph glyph) {
    // A glyph-only strip: the caption is left empty.
    return ButtonStrip({34, 31}, glyph);
}

QImage EffectsButton() {
    return ButtonStrip({66, 25}, Glyph::None, "Effects");
}

QImage RunButton() {
    return ButtonStrip({93, 44}, Glyph::Run, "Run");
}

QImage HelpButton() {
    return ButtonStrip({67, 21}, Glyph::Help, "Help");
}

QImage HomeButton() {
    return ButtonStrip({67, 21}, Glyph::Home, "Home");
}

QImage StartButton() {
    return ButtonStrip({84, 84}, Glyph::Start, "Start");
}

QImage StopButton() {
    return ButtonStrip({84, 84}, Glyph::Stop, "Stop");
}

QImage FolderButton() {
    return ButtonStrip({20, 20}, Glyph::Folder);
}

QImage EffectIcon(EffectKind effect) {
    // The icon is read from the slot indexed by the described effect's Kind.
    return EffectIcons()[static_cast<size_t>(DescribeEffect(effect).Kind)];
}

QImage EffectButton(EffectKind effect) {
    // 192 by 40 cells; the button is drawn one row in from top and bottom, so the blank body shows
    // a line above and below it.
    const int w = 192, h = 40;
    // The button leaves a line of body above and below it, between the picker's buttons.
    QImage img = Blank(w * 4, h);
    QPainter p(&img);
    const QImage icon = EffectIcon(effect);
    for (int s = Normal; s <= Disabled; ++s) {
        const QRect r(s * w, 0, w, h);
        DrawBodyButton(p, r.adjusted(0, 1, 0, -1), State(s), Glyph::None, QString());
        const int shift = s == Pressed ? 1 : 0;
        const QRect iconBox(r.left() + 6 + shift, 4 + shift, 32, 32);
        // The disabled cell shows the icon in grayscale.
        p.drawImage(iconBox.topLeft(),
                    s == Disabled ? icon.convertToFormat(QImage::Format_Grayscale8) : icon);
        p.setPen(QPen(QColor(0, 0, 0, 90), 1));
        p.setBrush(Qt::NoBrush);
        // A faint 1 px frame along the icon box's inner edge.
        p.drawRect(iconBox.adjusted(0, 0, -1, -1));
        p.setPen(LookOf(State(s)).Ink);
        p.setFont(UiFont(14, true));
        // The effect's name starts at x 50, past the icon, in the state's ink, moving with the
        // icon when pressed.
        p.drawText(QRect(r.left() + 50 + shift, shift, w - 56, h), Qt::AlignLeft | Qt::AlignVCenter,
                   EffectText(effect));
    }
    return img;
}

QImage FolderButtonFace() {
    // Four 20 by 20 cells with the folder glyph, the same layout as FolderButton's.
    QImage img(80, 20, QImage::Format_RGB32);
    QPainter p(&img);
    for (int s = Normal; s <= Disabled; ++s)
        DrawBodyButton(p, QRect(s * 20, 0, 20, 20), State(s), Glyph::Folder, QString());
    return img;
}

} // namespace Skin
