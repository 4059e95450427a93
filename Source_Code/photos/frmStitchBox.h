#pragma once

#include "photos/frmStitchGeometry.h"

#include <QColor>
#include <QImage>
#include <QWidget>

// One photo box of the joiner's strip: shows its picture at its own size, can have a drawing
// painted straight onto it over the picture (the feathered overlap while the photo is dragged),
// carries the blinking corner marker while it is selected, and hands its mouse events to the
// window with its index.
class frmStitchBox : public QWidget {
public:
    // Receives a box's mouse events: the box's index, the button that changed (press, release)
    // or the buttons held (move), and the pointer's position within the box.
    class Handler {
    public:
        virtual ~Handler() = default;
        virtual void MouseDown(int index, Qt::MouseButton button, QPoint pos) = 0;
        virtual void MouseMove(int index, Qt::MouseButtons buttons, QPoint pos) = 0;
        virtual void MouseUp(int index, Qt::MouseButton button, QPoint pos) = 0;
    };

    frmStitchBox(int index, Handler& handler, QWidget* frame);

    int Index() const { return index_; }
    // Where the box lies in its frame, as the joiner's geometry reckons with it.
    StitchGeometry::Box Place() const { return {x(), y(), width(), height()}; }

    // The box's picture: what it shows and what the composition reads. The box sizes itself to
    // it; a drawing on its surface goes with the old picture.
    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return picture_; }

    // Shows `drawing` over the picture from the top-left corner, without changing the picture,
    // until the picture is set again. The box is painted at once.
    void PaintDrawing(const QImage& drawing);
    bool HasDrawing() const { return !drawing_.isNull(); }

    // The selection marker: a corner bracket 15 pixels long at each corner of the part of the
    // box that its frame shows, in the box's drawing colour. Toggling turns white into red and any
    // other colour into white, and shows the marker; erasing hides it until the next toggle. The
    // drawing colour starts red.
    void ToggleMarker();
    void EraseMarker();
    bool MarkerShown() const { return markerShown_; }
    QColor DrawingColour() const { return colour_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int index_;
    Handler& handler_;
    QImage picture_;
    QImage drawing_;
    QColor colour_ = Qt::red;
    bool markerShown_ = false;
};
