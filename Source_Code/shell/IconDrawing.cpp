/*
 * Paints a grid-drawn icon design, antialiased and scaled, onto a transparent square image.
 */
#include "shell/IconDrawing.h"

#include <QPainter>

QImage DrawnIcon(int size, double grid, const std::function<void(QPainter&)>& draw) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Grid 24 at size 48 scales by 2.
    p.scale(size / grid, size / grid);
    draw(p);
    return image;
}
