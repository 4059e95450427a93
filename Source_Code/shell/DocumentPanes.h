#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class EcwViewControl;
class PaneMessage;
class QGroupBox;
class QImage;
class QLabel;
class QLineEdit;
class QScrollBar;

// The right-hand side of a project window: the zoom pane (a zoom gallery's image in the zoom
// view, with the hint how to zoom) and the tour pane (a tour's panorama, moved left and right
// with a scroll bar), one over the other in the same place, at most one of them shown. Instead
// of its picture a pane can show one line saying why there is none. Lays its controls out to
// its own size.
class DocumentPanes : public QWidget {
    Q_OBJECT

public:
    // `makeView` makes the zoom view, parented to the widget it is given.
    DocumentPanes(QWidget* parent,
                  const std::function<std::unique_ptr<EcwViewControl>(QWidget*)>& makeView);
    ~DocumentPanes() override;

    EcwViewControl& view() { return *view_; }

    // Both panes hidden.
    void hideBoth();
    // The zoom pane with the view and its hint.
    void showZoom();
    // The tour pane with `panorama` at its left end; `degrees` goes into txtDegrees.
    void showTour(const QImage& panorama, int degrees);
    // The pane of a gallery of `galType` (0 zoom, else tour) with `line` in place of its
    // picture, the other pane hidden. The tour pane keeps its panorama, which the tour preview
    // reads, out of sight.
    void showMessage(int galType, const QString& line);
    // The line the pane of `galType` shows; empty when it shows its picture or is hidden.
    QString message(int galType) const;

    // Places the controls inside the panes, and fits the view's image to its new size.
    void layOut();
    // Moves the panorama for a scroll value of 0 to 100.
    void pan(int value);

    QGroupBox* pnlECW = nullptr;
    QWidget* picECW = nullptr;
    QLineEdit* txtDegrees = nullptr;
    QLabel* lblHint = nullptr;
    QGroupBox* pnl360 = nullptr;
    QWidget* pic360 = nullptr;
    QLabel* ctl360 = nullptr;
    QScrollBar* ctlScroll = nullptr;
    QLabel* lbl360 = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The zoom pane's or the tour pane's picture controls shown, and its message hidden, or
    // the other way round.
    void showZoomPicture(bool picture);
    void showTourPicture(bool picture);

    std::unique_ptr<EcwViewControl> view_;
    PaneMessage* zoomMessage_ = nullptr;
    PaneMessage* tourMessage_ = nullptr;
};
