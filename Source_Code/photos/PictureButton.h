#pragma once

#include <QPixmap>
#include <QPushButton>

// A graphical command button: its picture above its caption, the caption wrapped over as many
// lines as the button's width needs, both centred. The caption's "&" marks the access key as
// on any button; disabled, the picture and the caption are greyed.
class PictureButton : public QPushButton {
    Q_OBJECT

public:
    PictureButton(const QString& caption, const QPixmap& picture, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
};
