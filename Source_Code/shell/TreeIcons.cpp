/*
 * Builds the project tree's node icons, each at 16 and 32 pixels. The house and the empty frame
 * are drawn here on a 16-unit grid. The two gallery pictures come from the photos library's icon
 * functions.
 */
#include "shell/TreeIcons.h"

#include "photos/GalleryIcons.h"
#include "shell/IconDrawing.h"

#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QPolygonF>

namespace {

const QColor& Outline = IconOutline;
const QColor& Roof = IconAccent;

// Drawn on a 16 x 16 grid.
QPixmap drawn(int size, void (*draw)(QPainter&)) {
    return QPixmap::fromImage(DrawnIcon(size, 16, draw));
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
    // The dashed outline marks a frame that has no photos yet.
    p.setPen(QPen(Outline, 1.1, Qt::DashLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(2.5, 3.5, 11, 9));
}

} // namespace

// Every image number gets both sizes. Number 3 also gets a white-roofed form used only in the
// Selected mode.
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
