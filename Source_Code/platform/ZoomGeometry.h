#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <vector>

// The zoom viewer's geometry, kept apart from the widget so that it can be checked from tables:
// where the image lies in the view, fitting and centring, zooming about a point, the panning
// limits, and which resolution level and which blocks of it a view needs.
//
// Units: image coordinates are pixels of the full-resolution image, (0,0) its top-left corner;
// view coordinates are device-independent pixels of the widget. Resolution level r holds the
// image reduced r times by half (level 0 is the full image), so one level-r pixel covers
// 2^r x 2^r image pixels.
namespace platform::ZoomGeometry {

// A view point v = p * scale + offset for an image point p. scale is view pixels per image
// pixel (0.5: the image shown at half size).
struct Transform {
    double scale = 1.0;
    QPointF offset;

    bool operator==(const Transform&) const = default;
};

// The closest the user may zoom in: this many view pixels per image pixel (800 %).
inline constexpr double MaxZoom = 8.0;

// The scale at which the whole image just fits the view; 0 when either size is empty.
double fitScale(QSizeF image, QSizeF view);

// The whole image, fitted and centred. With an empty image or view: scale 0, offset (0,0).
Transform fitAll(QSizeF image, QSizeF view);

// Scale limits: from the whole image fitted up to MaxZoom (or the fit scale when an image
// smaller than the view already needs more than MaxZoom to fill it).
double minScale(QSizeF image, QSizeF view);
double maxScale(QSizeF image, QSizeF view);

QPointF mapToView(const Transform& t, QPointF imagePoint);
QPointF mapToImage(const Transform& t, QPointF viewPoint);

// The part of the image that the view shows, in image coordinates; empty when none.
QRectF visibleImageRect(const Transform& t, QSizeF image, QSizeF view);

// The panning limits, applied to one transform: along an axis on which the scaled image is no
// wider than the view it is centred; otherwise it covers the view from edge to edge (no blank
// margin can be dragged into view).
Transform clampPan(Transform t, QSizeF image, QSizeF view);

// Moves the image by `viewDelta` view pixels (the mouse's movement), within the limits.
Transform panBy(const Transform& t, QPointF viewDelta, QSizeF image, QSizeF view);

// Multiplies the scale by `factor` (above 1 zooms in), within the scale limits, keeping the
// image point under `viewPoint` where it is as far as the panning limits allow.
Transform zoomAbout(const Transform& t, QPointF viewPoint, double factor, QSizeF image,
                    QSizeF view);

// Zooms so that the view rectangle `viewRect` (a box the user dragged) fills the view, centred
// on the box's centre; within the limits. An empty box leaves the transform as it is.
Transform zoomToRect(const Transform& t, QRectF viewRect, QSizeF image, QSizeF view);

// Zoom factor for a vertical mouse movement of `dy` view pixels while zooming by dragging:
// moving up (dy < 0) zooms in; 100 pixels double or halve the scale.
double dragZoomFactor(double dy);

// Zoom factor for a wheel turn of `angleDelta` eighths of a degree (120 for one notch of a
// common wheel): each notch away from the user zooms in by a quarter.
double wheelZoomFactor(int angleDelta);

// The resolution level to decode for a scale: the most reduced level whose pixels are still at
// least as dense as the view's (scale <= 2^-r), within 0 .. levelCount - 1. A scale of 0 or
// less gives the most reduced level.
int levelForScale(double scale, int levelCount);

// The size of level `level` of an image: each side halved `level` times, rounded up.
QSize levelSize(QSize image, int level);

// The side of one decoding block at a level, in level pixels, for a tile side of the file in
// image pixels: the tile as it appears at that level, doubled until it is at least 256 pixels so
// that small tiles of reduced levels are not decoded one call at a time; a tile larger than
// 1024 level pixels (an untiled file) is cut into 512-pixel blocks. Block edges then fall on
// tile edges wherever the tile's side allows.
int blockSide(int tileSide, int level);

// Blocks of a level are numbered (column, row) from the top-left. The level-pixel rectangle of
// one block, clipped to the level's size.
QRect blockRect(QPoint block, QSize blockSize, QSize levelSize);

// The image rectangle that a level rectangle covers, clipped to the image.
QRectF levelRectToImage(const QRect& levelRect, int level, QSize image);

// The blocks of `level` that cover `imageRect` (image coordinates), nearest to the rectangle's
// centre first, so that the middle of the view is decoded before its edges.
std::vector<QPoint> blocksCovering(const QRectF& imageRect, int level, QSize blockSize,
                                   QSize image);

// Where an image rectangle lands in the view, with its edges rounded to whole view pixels the
// same way for every rectangle, so that neighbouring blocks meet without a gap or an overlap.
QRect viewRectFor(const Transform& t, const QRectF& imageRect);

} // namespace platform::ZoomGeometry
