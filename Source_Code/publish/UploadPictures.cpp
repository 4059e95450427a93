#include "publish/UploadPictures.h"

#include "platform/ButtonPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRadialGradient>
#include <algorithm>

// Draws the Upload button picture with every coordinate given as a fraction of `size`, so one
// drawing serves any size. The globe is painted first and the arrow over it.
QPixmap UploadPicture(int size) {
    QPixmap pixmap = TransparentPixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Every position below is a fraction of s. At size 32 the globe's rectangle starts at (1.28,
    // 9.6) and is 20.48 wide.
    const double s = size;

    // The globe, lower left: a shaded disc with two meridians and the equator.
    const QRectF globe(s * 0.04, s * 0.30, s * 0.64, s * 0.64);
    // The gradient's centre sits up and to the left of the globe's centre, so the disc looks lit
    // from that side.
    QRadialGradient shade(globe.center() - QPointF(s * 0.1, s * 0.1), globe.width() * 0.7);
    shade.setColorAt(0, QColor(120, 185, 255));
    shade.setColorAt(1, QColor(20, 80, 180));
    // Pen widths never fall below one pixel. At size 16, 0.03 * 16 = 0.48 becomes 1.
    p.setPen(QPen(QColor(15, 55, 130), std::max(1.0, s * 0.03)));
    p.setBrush(shade);
    p.drawEllipse(globe);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(230, 240, 255, 200), std::max(1.0, s * 0.025)));
    // The sides of this ellipse, 0.44 of the globe's width, draw two curved meridians. The
    // vertical line below is the central one.
    p.drawEllipse(QRectF(globe.center().x() - globe.width() * 0.22, globe.top(),
                         globe.width() * 0.44, globe.height()));
    p.drawLine(QPointF(globe.center().x(), globe.top()),
               QPointF(globe.center().x(), globe.bottom()));
    p.drawLine(QPointF(globe.left(), globe.center().y()),
               QPointF(globe.right(), globe.center().y()));

    // The arrow, upper right, rising away from the globe.
    QPolygonF arrow;
    // The arrow's points lie in the unit square: the tip is at (0.74, 0.04), the barbs at height
    // 0.30, and the shaft runs from x 0.64 to 0.84 down to 0.62. The loop below scales the points
    // by s.
    arrow << QPointF(0.74, 0.04) << QPointF(0.98, 0.30) << QPointF(0.84, 0.30)
          << QPointF(0.84, 0.62) << QPointF(0.64, 0.62) << QPointF(0.64, 0.30)
          << QPointF(0.50, 0.30);
    for (QPointF& point : arrow)
        point *= s;
    p.setPen(QPen(QColor(20, 100, 30), std::max(1.0, s * 0.025)));
    p.setBrush(QColor(60, 190, 70));
    p.drawPolygon(arrow);
    return pixmap;
}
