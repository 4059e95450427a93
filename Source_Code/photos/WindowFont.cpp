/*
 * Sets one font directly on a window and all of its descendant widgets, and prepares the white,
 * 8-point semi-condensed dialog look whose font is then passed to SetWindowFont.
 */
#include "photos/WindowFont.h"

#include <QFont>
#include <QPalette>
#include <QWidget>

void SetWindowFont(QWidget& window, const QFont& font) {
    window.setFont(font);
    const QList<QWidget*> controls = window.findChildren<QWidget*>();
    for (QWidget* control : controls)
        control->setFont(font);
}

QFont UseWhiteDialogLook(QWidget& window) {
    QPalette white = window.palette();
    white.setColor(QPalette::Window, Qt::white);
    window.setPalette(white);
    window.setAutoFillBackground(true);
    QFont small = window.font();
    small.setPointSize(8);
    small.setStretch(QFont::SemiCondensed);
    window.setFont(small);
    return small;
}
