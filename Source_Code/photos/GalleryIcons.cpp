#include "photos/GalleryIcons.h"

#include "platform/ButtonPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <cmath>

QPixmap TourIcon(int size, const QColor& ring) {
    QPixmap pixmap = TransparentPixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    const double width = std::max(2.0, s * 0.12);
    const QRectF circle(s * 0.16, s * 0.16, s * 0.68, s * 0.68);
    // The ring is left open at the top right, where the arrow head closes it.
    p.setPen(QPen(ring, width, Qt::SolidLine, Qt::FlatCap));
    p.drawArc(circle, 70 * 16, 320 * 16);
    // Arrow head at the ring's end (angle 70°), pointing along the way round (anticlockwise).
    const double radius = circle.width() / 2;
    const QPointF centre = circle.center();
    const double a = 70.0 * M_PI / 180.0;
    const QPointF tip(centre.x() + radius * std::cos(a), centre.y() - radius * std::sin(a));
    const double head = s * 0.2;
    const QPointF along(-std::sin(a), -std::cos(a)); // tangent, anticlockwise on screen
    const QPointF across(std::cos(a), -std::sin(a));
    QPolygonF arrow;
    arrow << tip + along * head * 0.9 << tip + across * head * 0.6 << tip - across * head * 0.6;
    p.setPen(Qt::NoPen);
    p.setBrush(ring);
    p.drawPolygon(arrow);
    return pixmap;
}

QPixmap ZoomGalleryIcon(int size) {
    QPixmap pixmap = TransparentPixmap(size);
    QPainter p(&pixmap);
    const int margin = std::max(1, size / 8);
    const int gap = std::max(1, size / 16);
    const int cell = (size - 2 * margin - gap) / 2;
    // Row by row: red, yellow, then green, blue.
    const QColor colours[4] = {GalleryColour::Red, GalleryColour::Yellow, GalleryColour::Green,
                               GalleryColour::Blue};
    for (int i = 0; i < 4; ++i) {
        const int x = margin + (i % 2) * (cell + gap);
        const int y = margin + (i / 2) * (cell + gap);
        p.fillRect(x, y, cell, cell, colours[i]);
    }
    return pixmap;
}
