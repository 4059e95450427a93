/*
 * Draws a check box by hand, with the style's indicator at the right edge and the caption to its
 * left, and makes the whole widget clickable.
 */
#include "photos/RightCheckBox.h"

#include <QStyleOptionButton>
#include <QStylePainter>

RightCheckBox::RightCheckBox(const QString& caption, QWidget* parent)
    : QCheckBox(caption, parent) {}

void RightCheckBox::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const int w = style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this);
    const int h = style()->pixelMetric(QStyle::PM_IndicatorHeight, &option, this);
    QStyleOptionButton box = option;
    // The indicator sits 1 pixel in from the right and is centred vertically: a 13×13 indicator in
    // a 200×20 widget lands at (186, 3).
    box.rect = QRect(width() - w - 1, (height() - h) / 2, w, h);
    p.drawPrimitive(QStyle::PE_IndicatorCheckBox, box);
    // The caption ends 4 pixels left of the indicator.
    const QRect caption(0, 0, box.rect.left() - 4, height());
    p.drawItemText(caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, palette(),
                   isEnabled(), text(), QPalette::WindowText);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // The focus frame hugs the caption's text, widened by 1 pixel on each side.
        focus.rect = fontMetrics()
                         .boundingRect(caption, Qt::AlignLeft | Qt::AlignVCenter, text())
                         .adjusted(-1, 0, 1, 0);
        p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

bool RightCheckBox::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}
