/*
 * Draws the program's shared property artwork with QPainter: a house icon and a framed house
 * photo, each placed entirely by fractions of the target rectangle so they scale with it.
 * DrawHousePhoto paints its background with FillSky and then FillLawn, and draws its scene over
 * them. The two house drawings save and restore the painter, so the caller's pen, brush, hints and
 * clip come back unchanged.
 */
#include "shell/PropertyDrawing.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>

// Each shape is a fraction of r. For the title picture's 61 x 61 box at (18,16), the chimney's
// left edge is 18 + 61 * 0.66 ≈ 58.3.
void DrawHouseIcon(QPainter& p, const QRectF& r) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const double x = r.x();
    const double y = r.y();
    const double w = r.width();
    const double h = r.height();
    p.setBrush(ArtRed);
    // The chimney and roof share ArtRed and so merge into one shape. The chimney's top at 0.08h
    // pokes above the roof's slope.
    p.drawRect(QRectF(x + w * 0.66, y + h * 0.08, w * 0.12, h * 0.3));
    p.drawPolygon(QPolygonF({QPointF(x, y + h * 0.48), QPointF(x + w * 0.5, y + h * 0.04),
                             QPointF(x + w, y + h * 0.48)}));
    // The walls begin at the roof's base line (0.48h), so the two meet edge to edge.
    p.setBrush(Qt::white);
    p.drawRect(QRectF(x + w * 0.14, y + h * 0.48, w * 0.72, h * 0.5));
    p.setBrush(QColor(0x40, 0x40, 0x40));
    p.drawRect(QRectF(x + w * 0.24, y + h * 0.62, w * 0.18, h * 0.36));
    p.setBrush(QColor(0x5a, 0x8f, 0xd0));
    p.drawRect(QRectF(x + w * 0.54, y + h * 0.6, w * 0.2, h * 0.18));
    p.restore();
}

void DrawHousePhoto(QPainter& p, const QRectF& r) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(r, Qt::white);
    // A 4-pixel white border on every side: a 200 x 150 r leaves a 192 x 142 photo.
    const QRectF photo = r.adjusted(4, 4, -4, -4);
    // The clip keeps the sky, the clouds and the path polygon off the white border; restore() at
    // the end lifts it.
    p.setClipRect(photo);
    const double x = photo.x();
    const double y = photo.y();
    const double w = photo.width();
    const double h = photo.height();

    // The sky gradient ends at 0.7h and the lawn starts at 0.72h. The lawn is painted after the
    // sky and covers everything below its top.
    FillSky(p, photo, y + h * 0.7);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(QRectF(x + w * 0.08, y + h * 0.12, w * 0.22, h * 0.09));
    p.drawEllipse(QRectF(x + w * 0.16, y + h * 0.08, w * 0.18, h * 0.1));

    FillLawn(p, photo, y + h * 0.72);

    // A tree on the left.
    p.setBrush(QColor(0x6b, 0x45, 0x24));
    // The trunk runs to 0.76h, below the lawn's top, so the tree stands in the grass; the crown
    // drawn next hides the trunk's top.
    p.drawRect(QRectF(x + w * 0.1, y + h * 0.5, w * 0.04, h * 0.26));
    p.setBrush(QColor(0x2f, 0x6b, 0x2a));
    p.drawEllipse(QRectF(x + w * 0.02, y + h * 0.26, w * 0.2, h * 0.34));

    // The house: walls, roof, windows, door, and the path to it.
    const QRectF walls(x + w * 0.3, y + h * 0.42, w * 0.6, h * 0.36);
    p.setBrush(QColor(0xf1, 0xe3, 0xc6));
    p.drawRect(walls);
    p.setBrush(QColor(0x8e, 0x2a, 0x1c));
    p.drawPolygon(QPolygonF({QPointF(walls.left() - w * 0.05, walls.top()),
                             QPointF(walls.center().x(), y + h * 0.16),
                             QPointF(walls.right() + w * 0.05, walls.top())}));
    p.setBrush(QColor(0x9c, 0xc7, 0xea));
    const double pane = w * 0.1;
    // Two windows, each inset 0.06w from one side of the walls. Each gets a white frame and a
    // vertical bar through the middle of its pane.
    for (const double wx : {walls.left() + w * 0.06, walls.right() - w * 0.06 - pane}) {
        p.setPen(QPen(Qt::white, 1.5));
        p.drawRect(QRectF(wx, walls.top() + h * 0.07, pane, h * 0.11));
        p.drawLine(QPointF(wx + pane / 2, walls.top() + h * 0.07),
                   QPointF(wx + pane / 2, walls.top() + h * 0.18));
    }
    // Dropping the pen leaves the door and path without the windows' white outline.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x5a, 0x3a, 0x22));
    const QRectF door(walls.center().x() - w * 0.05, walls.bottom() - h * 0.2, w * 0.1, h * 0.2);
    p.drawRect(door);
    p.setBrush(QColor(0xc8, 0xbc, 0xa8));
    // The path widens by 0.08w on each side from the door's bottom edge down to the photo's
    // bottom.
    p.drawPolygon(QPolygonF({door.bottomLeft(), door.bottomRight(),
                             QPointF(door.right() + w * 0.08, photo.bottom()),
                             QPointF(door.left() - w * 0.08, photo.bottom())}));
    p.restore();
}

// Below horizon the gradient's default pad spread repeats the pale end colour. The whole of r is
// filled, so later drawing goes on top.
void FillSky(QPainter& p, const QRectF& r, double horizon) {
    QLinearGradient sky(r.topLeft(), QPointF(r.x(), horizon));
    sky.setColorAt(0, QColor(0x3d, 0x86, 0xd6));
    sky.setColorAt(1, QColor(0xcf, 0xe6, 0xf8));
    p.fillRect(r, sky);
}

// Only the band from top to r's bottom is filled, with the gradient running over that band.
void FillLawn(QPainter& p, const QRectF& r, double top) {
    QLinearGradient lawn(QPointF(r.x(), top), r.bottomLeft());
    lawn.setColorAt(0, QColor(0x6d, 0xae, 0x3c));
    lawn.setColorAt(1, QColor(0x3e, 0x7a, 0x22));
    p.fillRect(QRectF(r.x(), top, r.width(), r.bottom() - top), lawn);
}
