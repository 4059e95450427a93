/*
 * Draws the OK tick and Cancel cross as antialiased paths on a transparent square, with
 * coordinates given as fractions of the size so they scale. Both go through outlinedStroke, which
 * lays a colour stroke over a wider, darker one.
 */
#include "platform/ButtonPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace {

// Draws `path` as a thick stroke in `colour` over a wider one in its darker shade.
void outlinedStroke(QPainter& p, const QPainterPath& path, const QColor& colour, double s) {
    // The wide, dark stroke goes down first and the narrower colour stroke on top, leaving a rim
    // on each side. At size 32 the widths are 6.4 and 4.16, about 1.1 pixels of rim per side.
    p.setPen(QPen(colour.darker(150), s * 0.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(QPen(colour, s * 0.13, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

} // namespace

QPixmap TransparentPixmap(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QPixmap OkPicture(int size) {
    QPixmap pixmap = TransparentPixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    QPainterPath tick;
    // The tick runs from a point left of centre, down to its lowest corner, then up to the top
    // right.
    tick.moveTo(s * 0.16, s * 0.52);
    tick.lineTo(s * 0.40, s * 0.76);
    tick.lineTo(s * 0.86, s * 0.24);
    outlinedStroke(p, tick, QColor(30, 170, 50), s);
    return pixmap;
}

QPixmap CancelPicture(int size) {
    QPixmap pixmap = TransparentPixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    QPainterPath cross;
    cross.moveTo(s * 0.22, s * 0.22);
    cross.lineTo(s * 0.78, s * 0.78);
    cross.moveTo(s * 0.78, s * 0.22);
    cross.lineTo(s * 0.22, s * 0.78);
    outlinedStroke(p, cross, QColor(220, 30, 30), s);
    return pixmap;
}
