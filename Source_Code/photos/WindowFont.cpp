#include "photos/WindowFont.h"

#include <QFont>
#include <QWidget>

void SetWindowFont(QWidget& window, const QFont& font) {
    window.setFont(font);
    const QList<QWidget*> controls = window.findChildren<QWidget*>();
    for (QWidget* control : controls)
        control->setFont(font);
}
