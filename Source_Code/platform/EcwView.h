#pragma once

#include "platform/ZoomGeometry.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QThreadPool>
#include <QWidget>
#include <memory>

namespace platform {

class Jp2Reader;

// The zoom viewer: shows one zoom-gallery image (a tiled, multi-resolution JPEG 2000 file) and
// lets the user zoom and roam with the mouse. It decodes only the resolution level and the part
// of the image on screen: opening shows a small overview of the whole image at once, and the
// blocks that the view needs at its level are decoded on worker threads, nearest the middle
// first, and kept in a small cache; until a block arrives, its place shows the best coarser
// picture already decoded.
//
// Mouse: in roam mode the left button drags the image; in zoom mode a left click zooms in
// two times about the pointer and a box dragged with the left button is zoomed to fill the view.
// In either mode, holding the left and right buttons and moving the mouse up zooms in, down
// zooms out (about the point where the second button went down); the wheel zooms about the
// pointer.
//
// The member names are the ones the project window and the main window call.
class EcwView : public QWidget {
    Q_OBJECT

public:
    // What the left button does; the numbers are the ones the main window passes.
    enum class PointerMode { Roam = 0, Zoom = 1 };

    explicit EcwView(QWidget* parent = nullptr);
    ~EcwView() override;

    // Closes the file shown, if any, then opens `path` and shows the whole image. False when the
    // file cannot be read as an image (missing, not JPEG 2000, damaged header or overview); the
    // view then holds no file and shows no message of its own.
    bool OpenEx(const QString& path);
    // Closes the file shown and frees the decoded pictures; GetFileName() is then empty.
    void Close();
    // The path given to the OpenEx that succeeded, exactly as given; empty when no file is open.
    QString GetFileName() const;
    // Shows the whole image, fitted and centred. Also where the view stays while it has no size
    // yet: the image is fitted again once the view is laid out.
    void SetExtentsAll();
    void SetPointerMode(PointerMode mode);
    PointerMode pointerMode() const { return mode_; }

    // The full-resolution size of the open image (empty when none).
    QSize imageSize() const;
    // Where the image lies in the view.
    ZoomGeometry::Transform transform() const { return transform_; }
    // The part of the image on screen, in full-resolution pixels.
    QRectF visibleImageRect() const;
    // The resolution level the view shows at its current scale (0 = full size).
    int displayLevel() const { return level_; }
    // True when every block of the current view has been decoded (or has failed to decode).
    bool isComplete() const;
    // Why part of the image could not be decoded; shown in the view; empty when all is well.
    QString errorText() const { return error_; }

Q_SIGNALS:
    // A rectangle of level `level` (in that level's pixels) has been decoded and stored: the
    // overview when a file opens, then each block. For diagnostics and tests.
    void regionDecoded(int level, QRect levelRect);
    // The last block that the current view was waiting for has arrived. Not emitted by a change
    // of view that needs nothing new (see isComplete()).
    void pictureComplete();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Cache;
    struct Decoded;
    enum class Drag { None, Pan, Box, Zoom, Spent };

    void setTransform(const ZoomGeometry::Transform& t);
    void viewChanged();
    void startDecodes();
    void blockDecoded(const Decoded& result);
    QSize blockSizeAt(int level) const;
    void drawLevelBlock(class QPainter& p, int level, QPoint block, const QImage& image) const;
    void drawFallback(class QPainter& p, const QRectF& imageRect) const;
    void updateCursor();

    std::shared_ptr<const Jp2Reader> reader_;
    QString fileName_;
    QImage overview_;
    int overviewLevel_ = 0;
    std::unique_ptr<Cache> cache_;
    QString error_;
    // Bumped by every open and close, so that blocks of a former file are dropped on arrival.
    quint64 generation_ = 0;

    ZoomGeometry::Transform transform_;
    bool fitted_ = true; // the whole image is shown, and stays so when the view is resized
    int level_ = 0;

    PointerMode mode_ = PointerMode::Roam;
    Drag drag_ = Drag::None;
    QPoint dragStart_;
    QPoint dragLast_;
    QPointF zoomAnchor_;

    QThreadPool pool_;
};

} // namespace platform
