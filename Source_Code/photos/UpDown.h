#pragma once

#include <QWidget>

class QToolButton;

// An up-down control: two small arrow buttons that step a whole number within a range; the
// arrows repeat while held, and the Up and Down keys step it while it has the focus. Its value
// is shown by the text box it is bound to (valueChanged).
class UpDown : public QWidget {
    Q_OBJECT

public:
    UpDown(int minimum, int maximum, QWidget* parent = nullptr);

    int value() const { return value_; }
    // Clamped into the range; emits valueChanged when the value changes.
    void setValue(int value);

    QToolButton* up() const { return up_; }
    QToolButton* down() const { return down_; }

Q_SIGNALS:
    void valueChanged(int value);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int minimum_;
    int maximum_;
    int value_;
    QToolButton* up_;
    QToolButton* down_;
};
