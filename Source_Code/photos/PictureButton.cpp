/*
 * Paints the button by hand: the style's bevel with the text and icon cleared, then the picture
 * and the wrapped caption stacked and centred as one block, then the focus frame.
 */
#include "photos/PictureButton.h"

#include <QIcon>
#include <QStyleOptionButton>
#include <QStylePainter>

PictureButton::PictureButton(const QString& caption, const QPixmap& picture, QWidget* parent)
    : QPushButton(caption, parent)
    , picture_(picture) {}

void PictureButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    p.drawControl(QStyle::CE_PushButtonBevel, option);

    const QRect inside = rect().adjusted(2, 2, -2, -2);
    const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic;
    const QRect textBox = fontMetrics().boundingRect(inside, flags, text());
    // Dividing by the pixel ratio lays out a high-resolution pixmap by its logical height.
    const int pictureHeight = picture_.height() / std::max(1.0, picture_.devicePixelRatio());
    const int gap = 1;
    const int total = pictureHeight + gap + textBox.height();
    // Example: inside 60 high, picture 24, gap 1 and caption 15 give a total of 40 and a top
    // offset of 10. A block taller than the button starts at the top.
    int top = inside.top() + std::max(0, (inside.height() - total) / 2);
    const bool down = isDown() || isChecked();
    // When pressed or checked, the picture and the caption both move one pixel right and down.
    const int shift = down ? 1 : 0;

    const QPixmap shown =
        QIcon(picture_).pixmap(picture_.size(), isEnabled() ? QIcon::Normal : QIcon::Disabled);
    p.drawPixmap(inside.left() + (inside.width() - shown.width()) / 2 + shift, top + shift, shown);
    top += pictureHeight + gap;
    const QRect caption(inside.left() + shift, top + shift, inside.width(),
                        inside.bottom() - top + 1);
    p.drawItemText(caption, flags, palette(), isEnabled(), text(), QPalette::ButtonText);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(3, 3, -3, -3);
        p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}
