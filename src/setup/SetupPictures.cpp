/*
 * Draws the wizard's three pictures in code with QPainter instead of loading image files.
 * DrawStill paints a sky, a sun disc and a hill into any rectangle, with every position a fraction
 * of that rectangle's size. DrawFilmStrip paints a dark rounded strip with sprocket holes down
 * both edges and stacks that many stills inside it. The side and corner pictures place their
 * strips by translating and rotating the painter between save and restore, so the helpers draw in
 * plain unrotated coordinates around the origin.
 */
#include "setup/SetupPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "platform/InterfaceFont.h"

namespace {

const QColor kNight(0x17, 0x24, 0x33);
const QColor kSea(0x1f, 0x5c, 0x73);
const QColor kFilm(0x2b, 0x3a, 0x4a);

// One still: an evening sky over a hill, the picture the product is about.
void DrawStill(QPainter &p, const QRectF &r) {
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0, QColor(0xff, 0xd3, 0x7a));
    sky.setColorAt(1, QColor(0xe2, 0x6a, 0x2c));
    p.fillRect(r, sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xf4, 0xd6));
    // The sun sits 68% across and 42% down, and its radius is 11% of the width on both axes, so it
    // stays round even in a frame that is not square.
    p.drawEllipse(QPointF(r.left() + r.width() * 0.68, r.top() + r.height() * 0.42),
                  r.width() * 0.11, r.width() * 0.11);
    QPainterPath hill;
    hill.moveTo(r.bottomLeft());
    // The curve runs from the bottom-left corner to the right edge at 60% height, with control
    // points at 45% and 95% height that make it rise and then dip; the line to the bottom-right
    // corner and the close fill everything below it.
    hill.cubicTo(QPointF(r.left() + r.width() * 0.3, r.top() + r.height() * 0.45),
                 QPointF(r.left() + r.width() * 0.6, r.top() + r.height() * 0.95),
                 QPointF(r.right(), r.top() + r.height() * 0.6));
    hill.lineTo(r.bottomRight());
    hill.closeSubpath();
    p.fillPath(hill, QColor(0x3b, 0x2a, 0x4f));
}

// A strip of film with `frames` stills and sprocket holes along both edges.
void DrawFilmStrip(QPainter &p, const QRectF &strip, int frames) {
    p.setPen(Qt::NoPen);
    p.setBrush(kFilm);
    p.drawRoundedRect(strip, 3, 3);
    // The holes scale with the strip. For the side strip, 72 wide, a hole is 5.04 px and holes
    // repeat every 2.2 holes, about 11.1 px; the loop stops once the next hole would reach the
    // bottom edge.
    const double hole = strip.width() * 0.07;
    p.setBrush(QColor(0xee, 0xee, 0xee));
    for (double y = strip.top() + hole; y + hole < strip.bottom(); y += hole * 2.2) {
        p.drawRect(QRectF(strip.left() + hole * 0.6, y, hole, hole * 1.2));
        p.drawRect(QRectF(strip.right() - hole * 1.6, y, hole, hole * 1.2));
    }
    const double margin = hole * 2.6;
    // The frames share the height less 4 px at the top and the bottom, and each still is inset 3
    // px within its share. For the side strip this is (230 - 8) / 4 = 55.5 px per frame and 49.5
    // px per still, with a margin of 13.1 px on each side.
    const double frameHeight = (strip.height() - 8) / frames;
    for (int i = 0; i < frames; ++i)
        DrawStill(p, QRectF(strip.left() + margin, strip.top() + 4 + i * frameHeight + 3,
                            strip.width() - margin * 2, frameHeight - 6));
}

} // namespace

QPixmap WizardSidePicture() {
    QPixmap pixmap(164, 312);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, 312);
    background.setColorAt(0, kSea);
    background.setColorAt(1, kNight);
    p.fillRect(pixmap.rect(), background);

    p.save();
    // The strip rectangle is centred on x 0, so after the translate it hangs around (82, 140) and
    // the -12 degree turn pivots about that point.
    p.translate(82, 140);
    p.rotate(-12);
    DrawFilmStrip(p, QRectF(-36, -130, 72, 230), 4);
    p.restore();

    // A single still leaves the reel, bigger than the frames it came from.
    p.save();
    p.translate(104, 232);
    p.rotate(8);
    p.setPen(Qt::NoPen);
    // The shadow is drawn first and sits 4 px right of and below the white card, so the card
    // covers all of it except that offset.
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawRect(QRectF(-38, -26, 80, 58));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(-42, -30, 80, 58));
    // The card spans -42..38 by -30..28, so the still leaves a 4 px white border on the left, top
    // and right and 8 px at the bottom.
    DrawStill(p, QRectF(-38, -26, 72, 46));
    p.restore();

    QFont title;
    title.setFamilies(InterfaceFontFamilies());
    title.setPixelSize(20);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 272, 164, 26), Qt::AlignCenter, QStringLiteral("Stillreel"));
    return pixmap;
}

QPixmap WizardCornerPicture() {
    QPixmap pixmap(48, 48);
    // A new QPixmap's pixels are uninitialised, so the fill is needed for the area around the
    // strip to come out transparent.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.save();
    p.translate(24, 24);
    p.rotate(-12);
    DrawFilmStrip(p, QRectF(-15, -22, 30, 44), 2);
    p.restore();
    return pixmap;
}

QPixmap FolderPicture() {
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xa0, 0x78, 0x1e), 1));
    p.setBrush(QColor(0xf0, 0xc0, 0x48));
    QPainterPath back;
    // The half-pixel coordinates put the 1 px pen on pixel centres, which keeps the outline sharp.
    // The step from 9.5 to 11.5 forms the folder's tab.
    back.moveTo(2.5, 5.5);
    back.lineTo(9.5, 5.5);
    back.lineTo(11.5, 7.5);
    back.lineTo(21.5, 7.5);
    back.lineTo(21.5, 19.5);
    back.lineTo(2.5, 19.5);
    back.closeSubpath();
    p.drawPath(back);
    QLinearGradient front(0, 10, 0, 20);
    front.setColorAt(0, QColor(0xfb, 0xdc, 0x7c));
    front.setColorAt(1, QColor(0xf0, 0xb8, 0x38));
    p.setBrush(front);
    p.drawRect(QRectF(2.5, 10.5, 19, 9));
    return pixmap;
}
