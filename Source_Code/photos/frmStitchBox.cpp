#include "photos/frmStitchBox.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPen>

namespace {

// The length of each arm of the corner marker, in pixels.
constexpr int kMarkerArm = 15;

} // namespace

frmStitchBox::frmStitchBox(int index, Handler& handler, QWidget* frame)
    : QWidget(frame)
    , index_(index)
    , handler_(handler) {
    // The picture covers the whole box; nothing behind it needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
}

void frmStitchBox::SetPicture(const QImage& picture) {
    picture_ = picture;
    drawing_ = QImage();
    resize(picture.size());
    update();
}

void frmStitchBox::PaintDrawing(const QImage& drawing) {
    drawing_ = drawing;
    repaint();
}

void frmStitchBox::ToggleMarker() {
    colour_ = colour_ == QColor(Qt::white) ? QColor(Qt::red) : QColor(Qt::white);
    markerShown_ = true;
    update();
}

void frmStitchBox::EraseMarker() {
    markerShown_ = false;
    update();
}

void frmStitchBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QImage& shown = drawing_.isNull() ? picture_ : drawing_;
    p.drawImage(0, 0, shown);
    // Whatever the drawing leaves uncovered keeps the window's colour.
    if (shown.width() < width() || shown.height() < height()) {
        p.fillRect(shown.width(), 0, width() - shown.width(), height(), palette().window());
        p.fillRect(0, shown.height(), shown.width(), height() - shown.height(), palette().window());
    }
    if (!markerShown_)
        return;
    // Eight strokes 4 pixels wide, one pixel in from each edge of the part of the box that the
    // frame shows: a photo taller than the frame has its top and bottom rows outside it.
    QRect shownPart = rect();
    if (const QWidget* frame = parentWidget())
        shownPart &= QRect(mapFromParent(QPoint(0, 0)), frame->size());
    if (shownPart.isEmpty())
        return;
    p.setPen(QPen(colour_, 4, Qt::SolidLine, Qt::SquareCap));
    const int l = shownPart.left() + 1, t = shownPart.top() + 1, r = shownPart.right() - 1,
              b = shownPart.bottom() - 1, f = kMarkerArm;
    p.drawLine(l, t, l, t + f);
    p.drawLine(l + f, t, l, t);
    p.drawLine(l, b - f, l, b);
    p.drawLine(l, b, l + f, b);
    p.drawLine(r - f, b, r, b);
    p.drawLine(r, b, r, b - f);
    p.drawLine(r, t + f, r, t);
    p.drawLine(r, t, r - f, t);
}

void frmStitchBox::mousePressEvent(QMouseEvent* event) {
    handler_.MouseDown(index_, event->button(), event->position().toPoint());
}

void frmStitchBox::mouseMoveEvent(QMouseEvent* event) {
    handler_.MouseMove(index_, event->buttons(), event->position().toPoint());
}

void frmStitchBox::mouseReleaseEvent(QMouseEvent* event) {
    handler_.MouseUp(index_, event->button(), event->position().toPoint());
}
