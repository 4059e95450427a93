#include "shell/TreeIcons.h"

#include "photos/GalleryIcons.h"

#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QPolygonF>

namespace {

const QColor Outline(0x33, 0x47, 0x5b);
const QColor Roof(0x3d, 0x86, 0xd6);

// Drawn on a 16 x 16 grid.
QPixmap drawn(int size, void (*draw)(QPainter&)) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);
    draw(p);
    return pixmap;
}

void house(QPainter& p) {
    p.setPen(QPen(Outline, 1.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3.5, 7.5, 9, 7));
    p.setBrush(Roof);
    p.drawPolygon(QPolygonF({{1.5, 8}, {8, 1.5}, {14.5, 8}}));
    p.setBrush(Outline);
    p.drawRect(QRectF(7, 10.5, 2, 4));
}

void emptyFrame(QPainter& p) {
    p.setPen(QPen(Outline, 1.1, Qt::DashLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(2.5, 3.5, 11, 9));
}

} // namespace

QIcon TreeIcon(int image) {
    QIcon icon;
    for (int size : {16, 32}) {
        switch (image) {
        case 1:
            icon.addPixmap(drawn(size, house));
            break;
        case 2:
            icon.addPixmap(ZoomGalleryIcon(size));
            break;
        case 3:
            icon.addPixmap(TourIcon(size, Roof));
            // On the selection's highlight the roof's blue would all but vanish.
            icon.addPixmap(TourIcon(size, Qt::white), QIcon::Selected);
            break;
        default:
            icon.addPixmap(drawn(size, emptyFrame));
            break;
        }
    }
    return icon;
}
