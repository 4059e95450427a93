/*
 * Draws a pane's no-picture line: a round mark then the text, cut with an ellipsis to the width,
 * on white. The tool tip holds the whole text only when it was cut, and is rechecked on each
 * resize and each setText.
 */
#include "shell/PaneMessage.h"

#include "shell/IconDrawing.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace {

// Pixel sizes of the mark, the gap after it and the margin kept on each side.
constexpr int kMark = 18;
constexpr int kGap = 8;
constexpr int kSideMargin = 12;
const QColor kText(0x20, 0x20, 0x20);

// A round mark with an exclamation point, in the slate of the program's icons.
void drawMark(QPainter& p, const QRectF& r) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(IconOutline);
    p.drawEllipse(r);
    p.setBrush(Qt::white);
    const double cx = r.center().x();
    // The mark is designed on an 18-unit grid, so for the 18-pixel mark one unit is one pixel.
    const double unit = r.width() / 18.0;
    p.drawRoundedRect(QRectF(cx - 1.1 * unit, r.top() + 3.5 * unit, 2.2 * unit, 7.5 * unit),
                      1.1 * unit, 1.1 * unit);
    p.drawEllipse(QPointF(cx, r.top() + 13.6 * unit), 1.35 * unit, 1.35 * unit);
    p.restore();
}

} // namespace

PaneMessage::PaneMessage(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("PaneMessage"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    // Starts hidden; the panes show it only when they have a line to give.
    hide();
}

void PaneMessage::setText(const QString& text) {
    text_ = text;
    refreshToolTip();
    update();
}

int PaneMessage::textRoom() const {
    // A 300-pixel widget leaves 300 - 24 - 18 - 8 = 250 pixels; a narrower one gives 0, never a
    // negative width.
    return std::max(0, width() - 2 * kSideMargin - kMark - kGap);
}

QString PaneMessage::shownText() const {
    return fontMetrics().elidedText(text_, Qt::ElideRight, textRoom());
}

void PaneMessage::refreshToolTip() {
    setToolTip(shownText() == text_ ? QString() : text_);
}

void PaneMessage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    refreshToolTip();
}

void PaneMessage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QString shown = shownText();
    const int textWidth = fontMetrics().horizontalAdvance(shown);
    const int lineWidth = kMark + kGap + textWidth;
    // Centred on the box, a little above its middle, where the eye looks for the picture.
    const int left = std::max(kSideMargin, (width() - lineWidth) / 2);
    // Two fifths down: a 200-pixel box puts the line's middle at 80.
    const int middle = height() * 2 / 5;
    drawMark(p, QRectF(left, middle - kMark / 2.0, kMark, kMark));
    p.setPen(kText);
    // The text box is two font lines high, centred on `middle`, and one pixel wider than the
    // measured text.
    p.drawText(QRect(left + kMark + kGap, middle - fontMetrics().height(), textWidth + 1,
                     2 * fontMetrics().height()),
               Qt::AlignLeft | Qt::AlignVCenter, shown);
}
