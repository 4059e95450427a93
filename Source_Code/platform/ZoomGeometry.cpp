/*
 * Pure geometry for the zoom viewer, with no widget state. A Transform (scale, offset) maps image
 * points to view points. fitScale sets both the scale limits and the fitted view. Every transform
 * that changes passes through clampPan, so panning, zooming about a point and zooming to a box all
 * end within the same limits. The tile half picks a level from the scale and splits that level
 * into blocks. blocksCovering lists them from the centre outward, and viewRectFor rounds their
 * edges so that they tile the view.
 */
#include "platform/ZoomGeometry.h"

#include <algorithm>
#include <cmath>

namespace platform::ZoomGeometry {

namespace {

bool isEmpty(QSizeF s) {
    // Written as a negated "> 0", so that a NaN side counts as empty along with zero and negative
    // sides.
    return !(s.width() > 0 && s.height() > 0);
}

// One axis of clampPan: the offset that centres a short image or keeps a long one covering the
// view.
double clampAxis(double offset, double scaledLength, double viewLength) {
    if (scaledLength <= viewLength)
        return (viewLength - scaledLength) / 2.0;
    // A long image may only move so far that it still covers the view: a scaled length of 1000 in
    // 600 keeps the offset within -400..0.
    return std::clamp(offset, viewLength - scaledLength, 0.0);
}

double ceilDiv(double value, int level) {
    // Halves `level` times and rounds up: 1001 at level 2 gives ceil(250.25) = 251.
    return std::ceil(value / double(1 << level));
}

} // namespace

double fitScale(QSizeF image, QSizeF view) {
    if (isEmpty(image) || isEmpty(view))
        return 0.0;
    // The smaller ratio wins: an image of 2000x1000 in a view of 800x600 gives min(0.4, 0.6) =
    // 0.4.
    return std::min(view.width() / image.width(), view.height() / image.height());
}

Transform fitAll(QSizeF image, QSizeF view) {
    const double s = fitScale(image, view);
    if (s <= 0)
        return Transform{0.0, {}};
    return clampPan(Transform{s, {}}, image, view);
}

double minScale(QSizeF image, QSizeF view) {
    return fitScale(image, view);
}

double maxScale(QSizeF image, QSizeF view) {
    // When the fit already exceeds MaxZoom, both limits equal the fit scale and zooming has no
    // range.
    return std::max(fitScale(image, view), MaxZoom);
}

QPointF mapToView(const Transform& t, QPointF imagePoint) {
    return imagePoint * t.scale + t.offset;
}

QPointF mapToImage(const Transform& t, QPointF viewPoint) {
    if (t.scale <= 0)
        return {};
    // A scale of 0 or less maps every point to (0,0).
    return (viewPoint - t.offset) / t.scale;
}

QRectF visibleImageRect(const Transform& t, QSizeF image, QSizeF view) {
    if (t.scale <= 0 || isEmpty(image) || isEmpty(view))
        return {};
    const QRectF shown(mapToImage(t, {0, 0}), mapToImage(t, {view.width(), view.height()}));
    return shown.intersected(QRectF(QPointF(0, 0), image));
}

Transform clampPan(Transform t, QSizeF image, QSizeF view) {
    if (t.scale <= 0 || isEmpty(image) || isEmpty(view))
        return t;
    t.offset.setX(clampAxis(t.offset.x(), image.width() * t.scale, view.width()));
    t.offset.setY(clampAxis(t.offset.y(), image.height() * t.scale, view.height()));
    return t;
}

Transform panBy(const Transform& t, QPointF viewDelta, QSizeF image, QSizeF view) {
    return clampPan(Transform{t.scale, t.offset + viewDelta}, image, view);
}

Transform zoomAbout(const Transform& t, QPointF viewPoint, double factor, QSizeF image,
                    QSizeF view) {
    if (t.scale <= 0 || !(factor > 0) || isEmpty(image) || isEmpty(view))
        return t;
    // The image point under the cursor is found with the old transform; giving it the new scale
    // there keeps it under the cursor before the pan limits apply.
    const double scale = std::clamp(t.scale * factor, minScale(image, view), maxScale(image, view));
    const QPointF anchor = mapToImage(t, viewPoint);
    return clampPan(Transform{scale, viewPoint - anchor * scale}, image, view);
}

Transform zoomToRect(const Transform& t, QRectF viewRect, QSizeF image, QSizeF view) {
    viewRect = viewRect.normalized();
    if (t.scale <= 0 || viewRect.isEmpty() || isEmpty(image) || isEmpty(view))
        return t;
    const double factor =
        std::min(view.width() / viewRect.width(), view.height() / viewRect.height());
    const double scale = std::clamp(t.scale * factor, minScale(image, view), maxScale(image, view));
    const QPointF centre = mapToImage(t, viewRect.center());
    const QPointF viewCentre(view.width() / 2.0, view.height() / 2.0);
    // The box's centre, in image coordinates, is moved to the view's centre.
    return clampPan(Transform{scale, viewCentre - centre * scale}, image, view);
}

double dragZoomFactor(double dy) {
    // A movement of -100 pixels gives 2, and +100 gives 0.5.
    return std::pow(2.0, -dy / 100.0);
}

double wheelZoomFactor(int angleDelta) {
    // 120 gives 1.25, and -240 gives 1.25^-2 = 0.64.
    return std::pow(1.25, angleDelta / 120.0);
}

int levelForScale(double scale, int levelCount) {
    const int most = std::max(levelCount - 1, 0);
    if (!(scale > 0))
        return most;
    if (scale >= 1.0)
        return 0;
    // The small tolerance keeps an exact power of two (0.25) on its own level despite rounding.
    const int level = int(std::floor(std::log2(1.0 / scale) + 1e-9));
    return std::clamp(level, 0, most);
}

QSize levelSize(QSize image, int level) {
    return QSize(int(ceilDiv(image.width(), level)), int(ceilDiv(image.height(), level)));
}

int blockSide(int tileSide, int level) {
    // A 256-pixel tile at level 2 is 64 level pixels, then doubled to 128 and then 256.
    int side = std::max(1, int(ceilDiv(tileSide, level)));
    if (side > 1024)
        return 512;
    while (side < 256)
        side *= 2;
    return side;
}

QRect blockRect(QPoint block, QSize blockSize, QSize levelSize) {
    const QRect r(block.x() * blockSize.width(), block.y() * blockSize.height(), blockSize.width(),
                  blockSize.height());
    // The last row and column of blocks are clipped at the level's right and bottom edges.
    return r.intersected(QRect(QPoint(0, 0), levelSize));
}

QRectF levelRectToImage(const QRect& levelRect, int level, QSize image) {
    const double f = double(1 << level);
    const QRectF r(levelRect.x() * f, levelRect.y() * f, levelRect.width() * f,
                   levelRect.height() * f);
    // A level pixel rounded up by ceilDiv can reach past the image, hence the clip.
    return r.intersected(QRectF(QPointF(0, 0), QSizeF(image)));
}

std::vector<QPoint> blocksCovering(const QRectF& imageRect, int level, QSize blockSize,
                                   QSize image) {
    std::vector<QPoint> blocks;
    const QRectF r = imageRect.intersected(QRectF(QPointF(0, 0), QSizeF(image)));
    if (r.isEmpty() || blockSize.isEmpty())
        return blocks;
    const double f = double(1 << level);
    const double bw = blockSize.width() * f, bh = blockSize.height() * f;
    // Subtracting one from the ceiling leaves out a block that the edge only touches: with bw =
    // 512 and a right edge of 1024, only columns 0 and 1 are listed.
    const int c0 = int(std::floor(r.left() / bw)), c1 = int(std::ceil(r.right() / bw)) - 1;
    const int r0 = int(std::floor(r.top() / bh)), r1 = int(std::ceil(r.bottom() / bh)) - 1;
    for (int row = r0; row <= r1; ++row)
        for (int col = c0; col <= c1; ++col)
            blocks.emplace_back(col, row);
    const QPointF centre = r.center();
    auto distance = [&](QPoint b) {
        const QPointF mid((b.x() + 0.5) * bw, (b.y() + 0.5) * bh);
        const QPointF d = mid - centre;
        return d.x() * d.x() + d.y() * d.y();
    };
    // Sorted by squared distance from each block's middle to the rectangle's centre; stable, so
    // blocks at equal distance stay in row-by-row order.
    std::stable_sort(blocks.begin(), blocks.end(),
                     [&](QPoint a, QPoint b) { return distance(a) < distance(b); });
    return blocks;
}

QRect viewRectFor(const Transform& t, const QRectF& imageRect) {
    const QPointF a = mapToView(t, imageRect.topLeft());
    const QPointF b = mapToView(t, imageRect.bottomRight());
    const int x0 = int(std::lround(a.x())), y0 = int(std::lround(a.y()));
    const int x1 = int(std::lround(b.x())), y1 = int(std::lround(b.y()));
    // Both corners round the same way, and QRect's corners are inclusive, so the -1 makes one
    // block end just before the pixel where its neighbour begins.
    return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
}

} // namespace platform::ZoomGeometry
