#include "shell/TitleArt.h"

#include "shell/PropertyDrawing.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>
#include <cmath>

namespace {

constexpr int kWidth = 409;
constexpr int kHeight = 97;

const QColor kPanel(0, 0, 0);
const QColor kSeam(255, 255, 255, 170);

// A house of the street: walls, a roof, two windows and a door, standing on `ground`.
void drawStreetHouse(QPainter& p, double left, double ground, double width, double height,
                     const QColor& walls, const QColor& roof) {
    const QRectF body(left, ground - height, width, height);
    p.setPen(Qt::NoPen);
    p.setBrush(roof);
    p.drawPolygon(QPolygonF({QPointF(left - width * 0.08, body.top()),
                             QPointF(left + width / 2, body.top() - height * 0.62),
                             QPointF(body.right() + width * 0.08, body.top())}));
    p.setBrush(walls);
    p.drawRect(body);
    p.setBrush(QColor(0x9c, 0xc7, 0xea));
    const double pane = width * 0.2;
    p.drawRect(QRectF(left + width * 0.12, body.top() + height * 0.2, pane, height * 0.28));
    p.drawRect(
        QRectF(body.right() - width * 0.12 - pane, body.top() + height * 0.2, pane, height * 0.28));
    p.setBrush(QColor(0x5a, 0x3a, 0x22));
    p.drawRect(QRectF(left + width * 0.42, ground - height * 0.5, width * 0.16, height * 0.5));
}

void drawTree(QPainter& p, double x, double ground, double size) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x6b, 0x45, 0x24));
    p.drawRect(QRectF(x - size * 0.07, ground - size * 0.45, size * 0.14, size * 0.45));
    p.setBrush(QColor(0x2f, 0x6b, 0x2a));
    p.drawEllipse(QRectF(x - size * 0.38, ground - size * 1.15, size * 0.76, size * 0.8));
}

// The scene of the panorama: a street on a sunny day, the property in the middle.
void drawStreet(QPainter& p, const QRectF& r) {
    const double x = r.x();
    const double y = r.y();
    const double w = r.width();
    const double h = r.height();
    FillSky(p, r, y + h * 0.75);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 210));
    for (const QRectF& cloud : {QRectF(x + w * 0.08, y + h * 0.14, w * 0.09, h * 0.13),
                                QRectF(x + w * 0.12, y + h * 0.08, w * 0.08, h * 0.14),
                                QRectF(x + w * 0.66, y + h * 0.1, w * 0.1, h * 0.12),
                                QRectF(x + w * 0.71, y + h * 0.05, w * 0.07, h * 0.14)})
        p.drawEllipse(cloud);

    // Hills far away, then the lawn.
    p.setBrush(QColor(0x8f, 0xb8, 0x9a));
    QPainterPath hills(QPointF(x, y + h * 0.62));
    hills.cubicTo(QPointF(x + w * 0.2, y + h * 0.42), QPointF(x + w * 0.35, y + h * 0.6),
                  QPointF(x + w * 0.5, y + h * 0.52));
    hills.cubicTo(QPointF(x + w * 0.7, y + h * 0.42), QPointF(x + w * 0.85, y + h * 0.58),
                  QPointF(x + w, y + h * 0.5));
    hills.lineTo(x + w, y + h);
    hills.lineTo(x, y + h);
    p.drawPath(hills);
    const double ground = y + h * 0.8;
    FillLawn(p, r, ground);

    const double unit = h / 56.0;
    drawTree(p, x + w * 0.05, ground, 26 * unit);
    drawStreetHouse(p, x + w * 0.11, ground, 30 * unit, 19 * unit, QColor(0xe4, 0xe0, 0xd6),
                    QColor(0x5f, 0x6b, 0x78));
    drawTree(p, x + w * 0.3, ground, 22 * unit);
    // The property: the house icon's red roof over cream walls, larger than its neighbours.
    drawStreetHouse(p, x + w * 0.41, ground, 46 * unit, 25 * unit, QColor(0xf1, 0xe3, 0xc6),
                    ArtRed);
    drawTree(p, x + w * 0.66, ground, 24 * unit);
    drawStreetHouse(p, x + w * 0.73, ground, 32 * unit, 18 * unit, QColor(0xd9, 0xe2, 0xe8),
                    QColor(0x8e, 0x2a, 0x1c));
    drawTree(p, x + w * 0.94, ground, 28 * unit);
    // The path to the property's door.
    p.setBrush(QColor(0xc8, 0xbc, 0xa8));
    const double door = x + w * 0.41 + 23 * unit;
    p.drawPolygon(QPolygonF({QPointF(door - 3.7 * unit, ground), QPointF(door + 3.7 * unit, ground),
                             QPointF(door + 9 * unit, y + h), QPointF(door - 9 * unit, y + h)}));
}

// The panorama strip: the street in `photos` photos joined side by side, each seam a faint
// line, on a soft shadow.
void drawPanoramaStrip(QPainter& p, const QRectF& r, int photos) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int k = 3; k >= 1; --k) {
        p.setBrush(QColor(0, 0, 0, 18));
        p.drawRoundedRect(r.adjusted(-k + 1, -k + 2, k + 1, k + 2), k + 1, k + 1);
    }
    p.setClipRect(r);
    drawStreet(p, r);
    p.setClipping(false);
    p.setPen(QPen(kSeam, 1));
    const double step = r.width() / photos;
    for (int k = 1; k < photos; ++k) {
        const double at = std::round(r.x() + k * step) + 0.5;
        p.drawLine(QPointF(at, r.top()), QPointF(at, r.bottom()));
    }
    p.restore();
}

// The full turn of a tour: the lower half of a flat red ellipse under the strip, ending in an
// arrowhead that follows the turn, and "360°" beside it.
void drawTurnArrow(QPainter& p, const QRectF& strip, double middle) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF turn(strip.left() + 4, middle - 8, strip.width() - 62, 16);
    constexpr double kFrom = 188;
    constexpr double kTo = 348;
    p.setPen(QPen(ArtRed, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(turn, int(kFrom * 16), int((kTo - kFrom) * 16));
    // The arc's end and its direction there (angles run anticlockwise, y grows downwards).
    const double a = turn.width() / 2;
    const double b = turn.height() / 2;
    const double t = qDegreesToRadians(kTo);
    const QPointF end(turn.center().x() + a * std::cos(t), turn.center().y() - b * std::sin(t));
    QPointF along(-a * std::sin(t), -b * std::cos(t));
    along /= std::hypot(along.x(), along.y());
    const QPointF across(-along.y(), along.x());
    p.setPen(Qt::NoPen);
    p.setBrush(ArtRed);
    p.drawPolygon(QPolygonF(
        {end + along * 7.5, end - along * 1.5 + across * 5, end - along * 1.5 - across * 5}));
    QFont font;
    font.setPixelSize(15);
    font.setBold(true);
    p.setFont(font);
    p.setPen(ArtRed);
    p.drawText(QRectF(turn.right() + 12, middle - 11, strip.right() - turn.right() - 12, 20),
               Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("360°"));
    p.restore();
}

} // namespace

QPixmap TitlePicture(qreal devicePixelRatio) {
    QPixmap pixmap(QSize(kWidth, kHeight) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    // The black panel of the wizard's pictures, with the house icon.
    p.fillRect(QRectF(0, 0, kHeight, kHeight), kPanel);
    DrawHouseIcon(p, QRectF(18, 16, 61, 61));
    const QRectF strip(113, 9, 282, 56);
    drawPanoramaStrip(p, strip, 5);
    drawTurnArrow(p, strip, 80);
    // The red frame behind the picture shows along its edge.
    p.setPen(QPen(ArtRed, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1, 1, kWidth - 2, kHeight - 2));
    return pixmap;
}
