/*
 * Builds the project window's two panes, the zoom gallery's frame and the tour's frame, in the
 * same place and shows one at a time. The show functions pick a pane and choose between its
 * picture and its PaneMessage. layOut runs on every resize: it converts to twips, lets
 * DocumentLayout place the controls and converts back to pixels. The scroll bar moves the panorama
 * through pan.
 */
#include "shell/DocumentPanes.h"

#include "platform/Twips.h"
#include "shell/DocumentLayout.h"
#include "shell/EcwViewControl.h"
#include "shell/PaneMessage.h"

#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScrollBar>
#include <algorithm>

namespace {

QWidget* whiteBox(QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setAutoFillBackground(true);
    QPalette white = box->palette();
    white.setColor(QPalette::Window, Qt::white);
    box->setPalette(white);
    return box;
}

} // namespace

DocumentPanes::DocumentPanes(
    QWidget* parent, const std::function<std::unique_ptr<EcwViewControl>(QWidget*)>& makeView)
    : QWidget(parent) {
    pnlECW = new QGroupBox(QStringLiteral("Gallery"), this);
    pnlECW->setGeometry(0, 0, 417, 329);
    picECW = whiteBox(pnlECW);
    picECW->setGeometry(8, 16, 401, 281);
    // The caller's factory builds the view inside picECW. A widget it exposes is reparented there
    // and sized to the box, and later calls act on that same widget.
    view_ = makeView(picECW);
    if (QWidget* shown = view_->widget()) {
        shown->setParent(picECW);
        shown->setGeometry(0, 0, 401, 281);
    }
    // Never shown; it only holds the tour's angle as text, set by showTour.
    txtDegrees = new QLineEdit(picECW);
    txtDegrees->hide();
    zoomMessage_ = new PaneMessage(picECW);
    lblHint = new QLabel(QStringLiteral("HINT: To Zoom in or out, hold down the left AND right "
                                        "mouse buttons, then move the mouse up and down."),
                         pnlECW);
    lblHint->setWordWrap(true);
    lblHint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblHint->move(8, 296);

    pnl360 = new QGroupBox(QStringLiteral("Virtual Tour"), this);
    pnl360->setGeometry(0, 0, 417, 329);
    pic360 = whiteBox(pnl360);
    pic360->setGeometry(8, 16, 401, 273);
    ctl360 = new QLabel(pic360);
    ctl360->move(0, 0);
    tourMessage_ = new PaneMessage(pic360);
    ctlScroll = new QScrollBar(Qt::Horizontal, pnl360);
    ctlScroll->setRange(0, 100);
    ctlScroll->setSingleStep(5);
    ctlScroll->setPageStep(20);
    ctlScroll->setGeometry(8, 288, 401, ctlScroll->sizeHint().height());
    connect(ctlScroll, &QScrollBar::valueChanged, this, &DocumentPanes::pan);
    // sliderMoved also moves the picture during a drag when tracking is off.
    connect(ctlScroll, &QScrollBar::sliderMoved, this, &DocumentPanes::pan);
    lbl360 =
        new QLabel(QStringLiteral("Use the scroll bar to move your image left and right"), pnl360);
    lbl360->move(8, 304);

    hideBoth();
}

DocumentPanes::~DocumentPanes() = default;

void DocumentPanes::hideBoth() {
    pnl360->hide();
    pnlECW->hide();
}

void DocumentPanes::showZoomPicture(bool picture) {
    if (QWidget* shown = view_->widget())
        shown->setVisible(picture);
    lblHint->setVisible(picture);
    // The hint and the message are always set opposite each other.
    zoomMessage_->setVisible(!picture);
}

void DocumentPanes::showTourPicture(bool picture) {
    ctl360->setVisible(picture);
    lbl360->setVisible(picture);
    tourMessage_->setVisible(!picture);
    // The scroll bar's own rule holds once the picture is back (see layOut).
    if (!picture)
        ctlScroll->hide();
}

void DocumentPanes::showZoom() {
    showZoomPicture(true);
    pnlECW->show();
}

void DocumentPanes::showTour(const QImage& panorama, int degrees) {
    ctl360->setPixmap(QPixmap::fromImage(panorama));
    // The label takes the panorama's full size. pan(0) is called directly because setValue(0)
    // emits nothing when the value was already 0.
    ctl360->resize(panorama.size());
    txtDegrees->setText(QString::number(degrees));
    ctlScroll->setValue(0);
    pan(0);
    showTourPicture(true);
    pnl360->show();
}

void DocumentPanes::showMessage(int galType, const QString& line) {
    hideBoth();
    // Type 0 is the zoom pane; any other type uses the tour pane, and hideBoth leaves the other
    // pane hidden.
    if (galType == 0) {
        zoomMessage_->setText(line);
        showZoomPicture(false);
        pnlECW->show();
    } else {
        tourMessage_->setText(line);
        showTourPicture(false);
        pnl360->show();
    }
}

QString DocumentPanes::message(int galType) const {
    const PaneMessage* shown = galType == 0 ? zoomMessage_ : tourMessage_;
    // isVisibleTo(this) judges only up to this widget, so the text is still returned while the
    // panes widget itself is hidden.
    return shown->isVisibleTo(this) ? shown->text() : QString();
}

void DocumentPanes::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOut();
}

void DocumentPanes::layOut() {
    // DocumentLayout works in twips, so the size is scaled up here and each result is scaled back
    // with Pixels.
    const int width = this->width() * platform::TwipsPerPixel;
    const int height = this->height() * platform::TwipsPerPixel;
    const int scrollHeight = ctlScroll->sizeHint().height();
    // The hint wraps to the width of the picture box, which does not depend on its height. In a
    // narrow pane it would take many lines: it gets the whole lines that fit in half of the
    // room it shares with the picture box, and the rest is cut, so that the gallery stays in view.
    const DocumentLayout bare =
        DocumentLayout::ComputePanes(width, height, DocumentLayout::Margin, 0, 0);
    const int line = lblHint->fontMetrics().lineSpacing();
    const int hintHeight =
        std::min(std::max(lblHint->heightForWidth(platform::Pixels(bare.picECWWidth)), line),
                 std::max(platform::Pixels(bare.picECWHeight) / 2 / line * line, line));
    const DocumentLayout l = DocumentLayout::ComputePanes(width, height, DocumentLayout::Margin,
                                                          hintHeight * platform::TwipsPerPixel,
                                                          scrollHeight * platform::TwipsPerPixel);

    pnlECW->resize(platform::Pixels(l.pnlECWWidth), platform::Pixels(l.pnlECWHeight));
    picECW->resize(platform::Pixels(l.picECWWidth), platform::Pixels(l.picECWHeight));
    lblHint->setGeometry(8, platform::Pixels(l.lblHintTop), platform::Pixels(l.picECWWidth),
                         hintHeight);
    if (QWidget* shown = view_->widget())
        shown->resize(picECW->size());
    zoomMessage_->setGeometry(picECW->rect());
    view_->SetExtentsAll();

    pnl360->resize(platform::Pixels(l.pnl360Width), platform::Pixels(l.pnl360Height));
    pic360->resize(platform::Pixels(l.pic360Width), platform::Pixels(l.pic360Height));
    tourMessage_->setGeometry(pic360->rect());
    ctlScroll->setGeometry(8, platform::Pixels(l.ctlScrollTop), platform::Pixels(l.ctlScrollWidth),
                           scrollHeight);
    lbl360->move(8, platform::Pixels(l.lbl360Top));
    // Shown only while the panorama is visible and wider than its box.
    ctlScroll->setVisible(ctl360->isVisibleTo(pic360) && ctl360->width() > pic360->width());
}

void DocumentPanes::pan(int value) {
    // The scroll bar's width stands for the box's, since layOut gives both the same width.
    ctl360->move(DocumentLayout::PanLeft(ctl360->width(), ctlScroll->width(), value), 0);
}
