#pragma once

#include <QDialog>
#include <array>

class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

// The gallery-type question: a new gallery becomes a 360° virtual tour (1) or a zoom photo
// gallery (0). Each window asks once: make it, call GalleryType, let it go.
class frmSelectImageType : public QDialog {
    Q_OBJECT

public:
    // `owner`: the window it belongs to (it stays out of the task bar); it is centred on the
    // screen all the same.
    explicit frmSelectImageType(QWidget* owner = nullptr);

    // Shows the window modally and returns the type chosen when OK was pressed (or Enter), and
    // -1 after Cancel or when the window was closed through the window system. The tour is
    // chosen until the user clicks the other option. Esc does nothing.
    int GalleryType();

    QLabel* Label3 = nullptr;
    // Index 1: "Full 360° Virtual Tour / Partial 360° Virtual Tour"; 0: "Zoom Photo Gallery".
    std::array<QRadioButton*, 2> optImageType{};
    QLabel* Image2 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QFrame* Line1 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int choice_ = 1;
    bool okPressed_ = false;
};
