/*
 * Draws the program's icon with QPainter in coordinates from 0 to 64, then passes that drawing and
 * 64 to DrawnIcon to render it at a given size. AppIcon collects eight rendered sizes into one
 * QIcon.
 */
#include "shell/AppIcon.h"

#include "shell/IconDrawing.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

namespace {

void drawAppIcon(QPainter& p) {
    QLinearGradient sky(0, 2, 0, 62);
    sky.setColorAt(0, QColor(0x3a, 0x8b, 0xdb));
    sky.setColorAt(1, QColor(0x1b, 0x4f, 0x8f));
    p.setPen(QPen(QColor(0x16, 0x3f, 0x73), 1.5));
    p.setBrush(sky);
    // The tile spans 2 to 62, so its 1.5-wide outline stays inside the 64-unit square.
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);

    // The house: roof and walls in one white shape, with a chimney.
    QPainterPath house;
    house.addPolygon(
        QPolygonF({{8, 33}, {32, 11}, {56, 33}, {50, 33}, {50, 54}, {14, 54}, {14, 33}, {8, 33}}));
    house.addRect(QRectF(41, 14, 6, 10));
    // WindingFill and simplified() merge the chimney rectangle into the house outline, so both
    // fill as one shape.
    house.setFillRule(Qt::WindingFill);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(house.simplified());

    // Its window: the zoom gallery's red, yellow, green and blue.
    const QColor colours[4] = {QColor(220, 30, 30), QColor(245, 200, 20), QColor(30, 160, 50),
                               QColor(30, 80, 220)};
    const QRectF window(21, 32, 22, 16);
    const double gap = 2;
    // Two columns and two rows with a 2-unit gap give w = (22 - 2) / 2 = 10 and h = (16 - 2) / 2 =
    // 7. Then i % 2 picks the column and i / 2 the row, so red and yellow sit on top.
    const double w = (window.width() - gap) / 2;
    const double h = (window.height() - gap) / 2;
    for (int i = 0; i < 4; ++i)
        p.fillRect(
            QRectF(window.left() + (i % 2) * (w + gap), window.top() + (i / 2) * (h + gap), w, h),
            colours[i]);
}

} // namespace

QImage AppIconImage(int size) {
    return DrawnIcon(size, 64, drawAppIcon);
}

QIcon AppIcon() {
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(AppIconImage(size)));
    return icon;
}
