#pragma once

#include <QStyledItemDelegate>

// Draws a list's entries as usual, and gives an entry whose text is cut short (elided) the
// whole text as its tool tip. Over an entry shown whole, the list's own tool tip shows as
// before.
class CutTextToolTip : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};
