/*
 * A stepper whose arrow buttons and Up/Down keys all go through setValue, which clamps to the
 * range and emits only on a real change.
 */
#include "photos/UpDown.h"

#include <QKeyEvent>
#include <QToolButton>
#include <algorithm>

UpDown::UpDown(int minimum, int maximum, QWidget* parent)
    : QWidget(parent)
    , minimum_(minimum)
    , maximum_(maximum)
    , value_(minimum)
    , up_(new QToolButton(this))
    , down_(new QToolButton(this)) {
    // The arrows take no focus, so clicking one leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    for (QToolButton* arrow : {up_, down_}) {
        arrow->setAutoRepeat(true);
        arrow->setFocusPolicy(Qt::NoFocus);
    }
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    connect(up_, &QToolButton::clicked, this, [this] { setValue(value_ + 1); });
    connect(down_, &QToolButton::clicked, this, [this] { setValue(value_ - 1); });
}

void UpDown::setValue(int value) {
    const int clamped = std::clamp(value, minimum_, maximum_);
    // At the maximum, a step up clamps back to the current value, so nothing is emitted.
    if (clamped == value_)
        return;
    value_ = clamped;
    Q_EMIT valueChanged(value_);
}

void UpDown::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up)
        setValue(value_ + 1);
    else if (event->key() == Qt::Key_Down)
        setValue(value_ - 1);
    else
        QWidget::keyPressEvent(event);
}

void UpDown::resizeEvent(QResizeEvent*) {
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    // The lower button takes any odd pixel: a height of 21 splits into 10 and 11.
    down_->setGeometry(0, half, width(), height() - half);
}
