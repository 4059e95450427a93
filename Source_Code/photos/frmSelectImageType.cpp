/*
 * Asks the gallery-type question in a frameless, fixed-size window. Two radio buttons with
 * pictures and descriptions lie above a sunken line, with OK and Cancel below it. Clicking an
 * option stores its index in choice_; OK and Cancel set okPressed_ before closing the window.
 * GalleryType resets both, centres the window and runs it modally. paintEvent draws the frame that
 * the missing title bar would otherwise give.
 */
#include "photos/frmSelectImageType.h"

#include "photos/GalleryIcons.h"
#include "photos/WindowFont.h"
#include "platform/Twips.h"

#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <qdrawutil.h>

namespace {} // namespace

frmSelectImageType::frmSelectImageType(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmSelectImageType"));
    // The font returned here is applied to the whole window at the end of the constructor, once
    // every child exists, and the heading's own font is set after that.
    const QFont small = UseWhiteDialogLook(*this);

    // The upper part of the window, on which the options and their pictures lie.
    auto* frame = new QWidget(this);
    frame->setGeometry(platform::TwipsRect(0, 0, 5130, 2970));

    Label3 = new QLabel(QStringLiteral("Please select your Photo Display"), frame);
    Label3->setGeometry(platform::TwipsRect(480, 120, 4575, 375));

    // The tour option is made first because it sits on top; its index of 1 is the value
    // GalleryType returns for it.
    optImageType[1] = new QRadioButton(
        QStringLiteral("Full 360° Virtual Tour / Partial 360° Virtual Tour"), frame);
    optImageType[1]->setGeometry(platform::TwipsRect(960, 720, 3855, 255));
    Image2 = new QLabel(frame);
    Image2->setPixmap(TourIcon(32, GalleryColour::Blue));
    Image2->setGeometry(platform::TwipsRect(360, 600, 480, 480));
    Label2 = new QLabel(QStringLiteral("This allows you to very simply join a number of photos "
                                       "together, creating your Virtual Tour."),
                        frame);
    Label2->setGeometry(platform::TwipsRect(1080, 1080, 3735, 615));

    optImageType[0] = new QRadioButton(QStringLiteral("Zoom Photo Gallery"), frame);
    optImageType[0]->setGeometry(platform::TwipsRect(960, 1800, 2295, 255));
    Image1 = new QLabel(frame);
    Image1->setPixmap(ZoomGalleryIcon(32));
    Image1->setGeometry(platform::TwipsRect(360, 1680, 480, 480));
    Label1 = new QLabel(QStringLiteral("This allows you to select any number of photos and make a "
                                       "zoomable photo gallery."),
                        frame);
    Label1->setGeometry(platform::TwipsRect(1080, 2160, 3255, 615));
    for (QLabel* label : {Label1, Label2}) {
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    Image1->setAccessibleName(optImageType[0]->text());
    Image2->setAccessibleName(optImageType[1]->text());

    Line1 = new QFrame(this);
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);
    // A sunken line across the window, 3000 twips from its top.
    Line1->setGeometry(platform::TwipsRect(0, 2970, 5160, 60));

    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setGeometry(platform::TwipsRect(2760, 3120, 1095, 375));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setGeometry(platform::TwipsRect(3960, 3120, 1095, 375));

    // This matches choice_'s start value of 1. setChecked does not emit clicked, so it leaves
    // choice_ alone.
    optImageType[1]->setChecked(true);
    // Each option's clicked handler captures its own index by value, so choice_ becomes 0 or 1.
    for (int index : {0, 1})
        connect(optImageType[static_cast<std::size_t>(index)], &QRadioButton::clicked, this,
                [this, index] { choice_ = index; });
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        // okPressed_ is set before accept returns from exec in GalleryType, so the result is known
        // when exec returns.
        okPressed_ = true;
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        okPressed_ = false;
        reject();
    });
    SetWindowFont(*this, small);
    QFont heading(QStringLiteral("Verdana"), 12);
    heading.setBold(true);
    Label3->setFont(heading);
    // The fixed height of 3570 twips takes in the line at 2970 and the buttons, which end at 3495.
    setFixedSize(platform::Pixels(5130), platform::Pixels(3570));
}

int frmSelectImageType::GalleryType() {
    // Reset on each call: a run ending without OK returns -1, and one with no click returns the
    // tour, whatever an earlier run left.
    choice_ = 1;
    okPressed_ = false;
    optImageType[1]->setChecked(true);
    // Centred on the owner's screen, or on the primary screen when there is no owner; with no
    // screen the position is left as it is.
    const QScreen* screen =
        parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        QRect placed(QPoint(), size());
        placed.moveCenter(screen->availableGeometry().center());
        move(placed.topLeft());
    }
    exec();
    // Closing through the window system ends exec without OK, so okPressed_ stays false and the
    // result is -1.
    return okPressed_ ? choice_ : -1;
}

void frmSelectImageType::keyPressEvent(QKeyEvent* event) {
    // Esc does nothing: the window has no cancel button.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmSelectImageType::paintEvent(QPaintEvent*) {
    // The fixed dialog frame, drawn here since the window has no title bar.
    QPainter p(this);
    // Drawn over the whole window rect as a raised panel, since false asks qDrawWinPanel for an
    // unsunken one.
    qDrawWinPanel(&p, rect(), palette(), false);
}
