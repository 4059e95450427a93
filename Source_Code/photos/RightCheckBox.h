#pragma once

#include <QCheckBox>

// A check box with its box at the right edge and its caption at the left, so that a column of
// them lines their boxes up. The whole width is clickable.
class RightCheckBox : public QCheckBox {
    Q_OBJECT

public:
    explicit RightCheckBox(const QString& caption, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};
