/*
 * Draws the chooser's pictures with QPainter onto transparent square pixmaps of the requested
 * side. Every shape is laid out as fractions of that side, so one routine serves any size. Each
 * function starts from TransparentPixmap, turns on antialiasing, and scales outline widths with
 * the size but never below one pixel. Colours come from GalleryColour plus one shared dark
 * Outline. The two arrow pictures share the private arrow routine and differ only in colour and
 * direction.
 */
#include "photos/ChooserArt.h"

#include "photos/GalleryIcons.h"
#include "platform/ButtonPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <algorithm>

namespace {

using GalleryColour::Blue;
using GalleryColour::Green;
using GalleryColour::Red;
using GalleryColour::Yellow;
// This is the dark grey edge shared by the photo, drive and home pictures.
const QColor Outline(60, 60, 60);

// A thick arrow across the middle of a square of side s; `right` gives its direction.
QPixmap arrow(int size, const QColor& colour, bool right) {
    QPixmap pixmap = TransparentPixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    QPolygonF shape;
    // These are the points of a right-pointing arrow in a unit square: the shaft runs from x 0.10
    // to 0.52, the head from 0.52 to the tip at 0.92, and the shape is centred on y 0.5.
    shape << QPointF(0.10, 0.38) << QPointF(0.52, 0.38) << QPointF(0.52, 0.18)
          << QPointF(0.92, 0.50) << QPointF(0.52, 0.82) << QPointF(0.52, 0.62)
          << QPointF(0.10, 0.62);
    // Scales each point to pixels and, for a left arrow, mirrors x. The tip at 0.92 moves to 0.08,
    // so a size of 32 puts it at about 2.6 px.
    for (QPointF& point : shape)
        point = QPointF((right ? point.x() : 1.0 - point.x()) * s, point.y() * s);
    // The edge is the fill colour darkened, one twenty-fourth of the size wide but at least 1 px:
    // a size of 48 gives 2 px and 16 gives 1 px.
    p.setPen(QPen(colour.darker(150), std::max(1.0, s / 24)));
    p.setBrush(colour);
    p.drawPolygon(shape);
    return pixmap;
}

} // namespace

QPixmap PhotoIcon(int size) {
    QPixmap pixmap = TransparentPixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    const QRectF frame(s * 0.06, s * 0.16, s * 0.88, s * 0.68);
    p.setPen(QPen(Outline, std::max(1.0, s / 16)));
    p.setBrush(Qt::white);
    p.drawRect(frame);
    // The picture sits inside the white frame, 10% of the side in from each edge.
    const QRectF picture = frame.adjusted(s * 0.1, s * 0.1, -s * 0.1, -s * 0.1);
    // save and restore bracket the clip, so the sun and the hill are cut off at the picture's edge
    // and the clip is gone afterwards.
    p.save();
    p.setClipRect(picture);
    QLinearGradient sky(picture.topLeft(), picture.bottomLeft());
    sky.setColorAt(0, Blue.lighter(150));
    sky.setColorAt(1, QColor(190, 225, 250));
    p.fillRect(picture, sky);
    p.setPen(Qt::NoPen);
    p.setBrush(Yellow);
    const double sun = picture.height() * 0.38;
    p.drawEllipse(QRectF(picture.right() - sun * 1.3, picture.top() + sun * 0.25, sun, sun));
    p.setBrush(Green);
    // The hill ellipse starts left of the picture and runs below it; the clip trims it to a curved
    // rise.
    p.drawEllipse(QRectF(picture.left() - picture.width() * 0.3,
                         picture.top() + picture.height() * 0.55, picture.width() * 1.1,
                         picture.height()));
    p.restore();
    return pixmap;
}

QPixmap FolderIcon(int size, bool open) {
    QPixmap pixmap = TransparentPixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    p.setPen(QPen(QColor(150, 110, 10), std::max(1.0, s / 16)));
    QPainterPath back;
    back.moveTo(s * 0.06, s * 0.22);
    back.lineTo(s * 0.38, s * 0.22);
    back.lineTo(s * 0.46, s * 0.32);
    back.lineTo(s * 0.94, s * 0.32);
    back.lineTo(s * 0.94, s * 0.84);
    back.lineTo(s * 0.06, s * 0.84);
    back.closeSubpath();
    p.setBrush(Yellow.darker(115));
    p.drawPath(back);
    QPolygonF front;
    // When open, the front panel is lower and leans right, reaching past the back panel to 0.98.
    // When closed, it is a rectangle with the same sides as the back.
    if (open)
        front << QPointF(s * 0.22, s * 0.44) << QPointF(s * 0.98, s * 0.44)
              << QPointF(s * 0.84, s * 0.84) << QPointF(s * 0.06, s * 0.84);
    else
        front << QPointF(s * 0.06, s * 0.40) << QPointF(s * 0.94, s * 0.40)
              << QPointF(s * 0.94, s * 0.84) << QPointF(s * 0.06, s * 0.84);
    p.setBrush(Yellow);
    p.drawPolygon(front);
    return pixmap;
}

QPixmap AddPicture(int size) {
    return arrow(size, Green, true);
}

QPixmap RemovePicture(int size) {
    return arrow(size, Red, false);
}

QPixmap DriveIcon(int size) {
    QPixmap pixmap = TransparentPixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    const QRectF body(s * 0.06, s * 0.30, s * 0.88, s * 0.42);
    QLinearGradient metal(body.topLeft(), body.bottomLeft());
    metal.setColorAt(0, QColor(235, 235, 235));
    metal.setColorAt(1, QColor(160, 160, 160));
    p.setPen(QPen(Outline, std::max(1.0, s / 16)));
    p.setBrush(metal);
    p.drawRoundedRect(body, s * 0.08, s * 0.08);
    p.setPen(Qt::NoPen);
    // This draws a green light near the right end of the body, centred vertically.
    p.setBrush(Green);
    p.drawEllipse(
        QRectF(body.right() - s * 0.22, body.center().y() - s * 0.06, s * 0.12, s * 0.12));
    return pixmap;
}

QPixmap HomeIcon(int size) {
    QPixmap pixmap = TransparentPixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    p.setPen(QPen(Outline, std::max(1.0, s / 16)));
    p.setBrush(QColor(250, 245, 230));
    p.drawRect(QRectF(s * 0.2, s * 0.48, s * 0.6, s * 0.42));
    QPolygonF roof;
    // The roof's eaves at 0.52 reach below the wall's top at 0.48. Because the roof is drawn after
    // the wall, it covers the seam.
    roof << QPointF(s * 0.06, s * 0.52) << QPointF(s * 0.5, s * 0.1) << QPointF(s * 0.94, s * 0.52);
    p.setBrush(Red);
    p.drawPolygon(roof);
    p.setBrush(Blue);
    p.drawRect(QRectF(s * 0.42, s * 0.64, s * 0.16, s * 0.26));
    return pixmap;
}
