/*
 * Shows a list entry's whole text as a tool tip only when it is wider than the style's text
 * rectangle less a margin on each side. Every other help event goes to the base delegate, so the
 * view's own tool tip is kept.
 */
#include "photos/CutTextToolTip.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

bool CutTextToolTip::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                               const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event && view && event->type() == QEvent::ToolTip && index.isValid()) {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QRect text = view->style()->subElementRect(QStyle::SE_ItemViewItemText, &item, view);
        // The style keeps a margin inside the text rectangle on each side.
        const int margin =
            view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, &item, view) + 1;
        // Example: a 130 px text in a 128 px rectangle with a margin of 2 leaves 124 px of room,
        // so the text counts as cut.
        if (item.fontMetrics.horizontalAdvance(item.text) > text.width() - 2 * margin) {
            QToolTip::showText(event->globalPos(), item.text, view->viewport(),
                               view->visualRect(index));
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
