#include "photos/frmStitchArtwork.h"

#include "platform/ButtonPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QTransform>
#include <cmath>

namespace {

const QColor kOutline(40, 40, 40);

QPainterPath roundedRect(double x, double y, double w, double h, double r) {
    QPainterPath p;
    p.addRoundedRect(QRectF(x, y, w, h), r, r);
    return p;
}

// A rounded finger from its base centre, `length` long, leaning `degrees` from upright.
QPainterPath finger(QPointF base, double width, double length, double degrees) {
    QPainterPath p = roundedRect(-width / 2, -length, width, length + width / 2, width / 2);
    QTransform t;
    t.translate(base.x(), base.y());
    t.rotate(degrees);
    return t.map(p);
}

// --- Hands (drawn on a 32 x 32 grid) -----------------------------------------------------------

QPainterPath openHand() {
    QPainterPath hand = roundedRect(9, 14, 15, 13, 5);
    hand = hand.united(finger({11, 16}, 3.6, 10, -10));
    hand = hand.united(finger({14.6, 15}, 3.6, 12.5, -3));
    hand = hand.united(finger({18.2, 15}, 3.6, 11.5, 4));
    hand = hand.united(finger({21.6, 16.5}, 3.4, 8.5, 12));
    hand = hand.united(finger({10, 23}, 3.8, 9, -55));
    return hand.simplified();
}

QPainterPath closedHand() {
    QPainterPath hand = roundedRect(8, 12, 17, 15, 5);
    // The curled fingers show as knuckles along the top, the thumb lies across the front.
    for (int i = 0; i < 4; ++i)
        hand = hand.united(roundedRect(9 + i * 3.8, 8.5, 3.8, 8, 1.9));
    hand = hand.united(roundedRect(5, 16, 10, 4.2, 2.1));
    return hand.simplified();
}

// --- Tool-bar pictures (drawn on a 24 x 24 grid) -----------------------------------------------

void drawSun(QPainter& p, const QColor& disc, const QColor& rays, double radius) {
    const QPointF c(10, 11);
    p.setPen(QPen(rays, 1.8, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        const QPointF d(std::cos(a), std::sin(a));
        p.drawLine(c + d * (radius + 2), c + d * (radius + 4.5));
    }
    p.setPen(QPen(kOutline, 1));
    p.setBrush(disc);
    p.drawEllipse(c, radius, radius);
}

// A plus or minus badge at the bottom right.
void drawBadge(QPainter& p, bool plus) {
    p.setPen(QPen(kOutline, 1));
    p.setBrush(QColor(255, 255, 255));
    p.drawEllipse(QPointF(18.5, 18.5), 5, 5);
    p.setPen(QPen(plus ? QColor(20, 130, 40) : QColor(190, 30, 30), 2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(15.8, 18.5), QPointF(21.2, 18.5));
    if (plus)
        p.drawLine(QPointF(18.5, 15.8), QPointF(18.5, 21.2));
}

void drawContrast(QPainter& p, bool more) {
    const QRectF disc(2.5, 3.5, 15, 15);
    p.setPen(Qt::NoPen);
    p.setBrush(more ? QColor(255, 255, 255) : QColor(200, 200, 200));
    p.drawEllipse(disc);
    p.setBrush(more ? QColor(0, 0, 0) : QColor(110, 110, 110));
    p.drawPie(disc, 90 * 16, 180 * 16);
    p.setPen(QPen(kOutline, 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(disc);
    drawBadge(p, more);
}

// A three-quarter arc with an arrow head, turning anticlockwise (left) or clockwise (right).
void drawTurn(QPainter& p, bool left) {
    const QRectF circle(4, 4, 16, 16);
    const QColor colour(30, 90, 200);
    p.setPen(QPen(colour, 2.6, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    // Three quarters of a circle whose head sits at the top, pointing along the turn into the
    // open quarter: leftwards for a turn to the left, rightwards for one to the right.
    const int start = left ? 190 : -10;
    const int span = left ? 270 : -270;
    p.drawArc(circle, start * 16, span * 16);
    const double end = (start + span) * M_PI / 180;
    const QPointF c = circle.center();
    const QPointF tip = c + QPointF(std::cos(end), -std::sin(end)) * 8;
    const double sign = left ? 1 : -1;
    // The direction of travel at the end of the arc on screen.
    const QPointF along(-std::sin(end) * sign, -std::cos(end) * sign);
    const QPointF across(std::cos(end), -std::sin(end));
    QPolygonF head;
    head << tip + along * 5 << tip + across * 4 << tip - across * 4;
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(head);
}

// A small photo: sky, hill and sun in a frame.
void drawPhoto(QPainter& p, const QRectF& r) {
    p.setPen(QPen(kOutline, 1));
    p.setBrush(QColor(150, 200, 245));
    p.drawRect(r);
    QPainterPath hill;
    hill.moveTo(r.left(), r.bottom());
    hill.lineTo(r.left(), r.bottom() - r.height() * 0.3);
    hill.quadTo(r.center().x(), r.top() + r.height() * 0.35, r.right(),
                r.bottom() - r.height() * 0.4);
    hill.lineTo(r.right(), r.bottom());
    hill.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 150, 60));
    p.drawPath(hill);
    p.setBrush(QColor(250, 200, 40));
    p.drawEllipse(QPointF(r.left() + r.width() * 0.25, r.top() + r.height() * 0.3),
                  r.height() * 0.13, r.height() * 0.13);
    p.setPen(QPen(kOutline, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
}

// Draws the picture of button `index` on the 24 x 24 grid; false for an index without one.
bool drawPicture(QPainter& p, int index) {
    switch (index) {
    case 4: // brighter: a bright sun, plus
        drawSun(p, QColor(255, 210, 30), QColor(240, 160, 0), 4.5);
        drawBadge(p, true);
        break;
    case 5: { // automatic levels: a sun with an A
        drawSun(p, QColor(255, 225, 90), QColor(240, 160, 0), 4.5);
        QFont f = p.font();
        f.setPixelSize(11);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(30, 90, 200));
        p.drawText(QRectF(12, 11, 12, 13), Qt::AlignCenter, QStringLiteral("A"));
        break;
    }
    case 6: // darker: a dim sun, minus
        drawSun(p, QColor(150, 130, 70), QColor(120, 110, 90), 4.5);
        drawBadge(p, false);
        break;
    case 7:
        drawContrast(p, true);
        break;
    case 8:
        drawContrast(p, false);
        break;
    case 10:
        drawTurn(p, true);
        break;
    case 11:
        drawTurn(p, false);
        break;
    case 13: { // restore: a photo with an arrow turning back
        drawPhoto(p, QRectF(5.5, 7.5, 16, 12));
        p.setPen(QPen(QColor(30, 90, 200), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(2, 1.5, 12, 10), 0, 180 * 16);
        QPolygonF head;
        head << QPointF(2, 9.5) << QPointF(-0.5, 5.5) << QPointF(4.5, 5.5);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 90, 200));
        p.drawPolygon(head);
        break;
    }
    case 14: { // preview: an eye over a panorama strip
        p.setPen(QPen(kOutline, 1));
        p.setBrush(QColor(150, 200, 245));
        p.drawRect(QRectF(1.5, 15.5, 21, 6));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(70, 150, 60));
        p.drawRect(QRectF(2, 19, 20, 2));
        QPainterPath eye;
        eye.moveTo(2, 9);
        eye.quadTo(12, 0, 22, 9);
        eye.quadTo(12, 18, 2, 9);
        p.setPen(QPen(kOutline, 1.2));
        p.setBrush(QColor(255, 255, 255));
        p.drawPath(eye);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 90, 200));
        p.drawEllipse(QPointF(12, 9), 3.6, 3.6);
        p.setBrush(QColor(0, 0, 0));
        p.drawEllipse(QPointF(12, 9), 1.6, 1.6);
        break;
    }
    case 15: { // tips: a light bulb
        p.setPen(QPen(kOutline, 1));
        p.setBrush(QColor(255, 230, 90));
        QPainterPath bulb;
        bulb.addEllipse(QPointF(12, 9), 6.5, 6.5);
        bulb = bulb.united(roundedRect(8.5, 12, 7, 5, 1));
        p.drawPath(bulb.simplified());
        p.setBrush(QColor(150, 150, 150));
        p.drawRoundedRect(QRectF(8.5, 17, 7, 4.5), 1, 1);
        p.setPen(QPen(QColor(120, 120, 120), 0.8));
        p.drawLine(QPointF(8.5, 18.5), QPointF(15.5, 18.5));
        p.drawLine(QPointF(8.5, 20), QPointF(15.5, 20));
        p.setPen(QPen(QColor(230, 140, 0), 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(9.5, 6, 5, 8), 200 * 16, 140 * 16);
        break;
    }
    default:
        return false;
    }
    return true;
}

} // namespace

QPixmap StitchHandPicture(bool closed) {
    QPixmap pixmap = TransparentPixmap(32);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawPath(closed ? closedHand() : openHand());
    // The creases between the fingers.
    p.setPen(QPen(Qt::black, 0.9, Qt::SolidLine, Qt::RoundCap));
    if (closed) {
        for (int i = 1; i < 4; ++i)
            p.drawLine(QPointF(9 + i * 3.8, 9.5), QPointF(9 + i * 3.8, 14));
    } else {
        p.drawLine(QPointF(12.8, 10), QPointF(12.9, 16));
        p.drawLine(QPointF(16.4, 9), QPointF(16.4, 16));
        p.drawLine(QPointF(20, 11), QPointF(19.8, 16.5));
    }
    return pixmap;
}

QCursor StitchOpenHand() {
    return QCursor(StitchHandPicture(false), 0, 0);
}

QCursor StitchClosedHand() {
    return QCursor(StitchHandPicture(true), 0, 0);
}

QPixmap StitchToolbarPicture(int index, int size) {
    // Finish and Cancel end the window as OK and Cancel end the others, with their pictures.
    if (index == 1)
        return OkPicture(size);
    if (index == 2)
        return CancelPicture(size);
    QPixmap pixmap = TransparentPixmap(size);
    bool drawn = false;
    {
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.scale(size / 24.0, size / 24.0);
        drawn = drawPicture(p, index);
    }
    return drawn ? pixmap : QPixmap();
}
