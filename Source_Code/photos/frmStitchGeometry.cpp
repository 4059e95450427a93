/*
 * Holds the joiner's integer layout rules, with no images involved. They cover the drag limit, the
 * overlap and blend strip between a box and its left neighbour, the panorama layout and its
 * checks, the saving percentage and the first placement of a box. Only CompositionOf throws; every
 * other function returns a value.
 */
#include "photos/frmStitchGeometry.h"

#include "platform/Error.h"

#include <algorithm>
#include <cstdlib>

namespace StitchGeometry {

namespace {

platform::Error stitchError(const QString& description) {
    return platform::Error(QStringLiteral("Stitch"), description);
}

// Rounds toward negative infinity where / truncates toward zero: floorDiv(-7, 2) gives -3 from the
// division, and because the remainder is non-zero and the signs differ it returns -4.
int floorDiv(int a, int b) {
    const int q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

} // namespace

int AllowedShift(const Box& dragged, const Box& neighbour, int dx) {
    // Example: dragged left 80, neighbour right 90. With dx -15 the new left would be 95 > 90, so
    // the result is 0. With dx -10 the new left is 90, which touches, so the result is -10.
    return dragged.left - dx > neighbour.right() ? 0 : dx;
}

Overlap OverlapOf(const Box& dragged, const Box& neighbour) {
    Overlap o;
    // Example: neighbour left 0, width 100; dragged left 70, 10 rows lower. The result is offset
    // (-70, -10), width 30, overlapping.
    o.neighbourOffsetX = -std::abs(dragged.left - neighbour.left);
    o.neighbourOffsetY = neighbour.top - dragged.top;
    o.width = std::abs(dragged.left - neighbour.right());
    o.height =
        std::min(dragged.bottom(), neighbour.bottom()) - std::max(dragged.top, neighbour.top);
    o.overlapping = neighbour.right() > dragged.left;
    return o;
}

bool StripOf(const Overlap& overlap, QSize neighbourPicture, Strip& strip) {
    if (!overlap.overlapping || overlap.width < 1 || overlap.height < 1 ||
        overlap.width > neighbourPicture.width())
        return false;
    // The shared rows start at the lower of the two tops.
    const int y = std::max(0, -overlap.neighbourOffsetY);
    if (y + overlap.height > neighbourPicture.height())
        return false;
    strip = {neighbourPicture.width() - overlap.width, y, overlap.width, overlap.height,
             std::max(0, overlap.neighbourOffsetY)};
    return true;
}

Composition CompositionOf(const std::vector<Box>& boxes, bool fullTour) {
    if (boxes.empty() || (fullTour && boxes.size() < 2))
        throw stitchError(QStringLiteral("There are no photos to join."));
    const Box& last = boxes.back();
    Composition c;
    // A full tour of five boxes pastes four, and its width ends at the wrap box's left edge, which
    // is one full turn.
    c.pasted = int(boxes.size()) - (fullTour ? 1 : 0);
    c.width = fullTour ? last.left : last.right();
    c.top = boxes[0].top;
    c.bottom = boxes[0].bottom();
    // The band is the intersection over the pasted boxes only; the wrap box's height enters
    // through shift alone.
    for (int k = 0; k < c.pasted; ++k) {
        c.top = std::max(c.top, boxes[size_t(k)].top);
        c.bottom = std::min(c.bottom, boxes[size_t(k)].bottom());
    }
    // Example: the wrap box 6 rows below box 0 gives shift 6, and 12 rows fewer are kept.
    c.shift = fullTour ? last.top - boxes[0].top : 0;
    if (c.width < 1)
        throw stitchError(QStringLiteral("The photos are dragged so far to the left that the "
                                         "tour has no width. Drag them apart again."));
    if (c.height() < 1)
        throw stitchError(QStringLiteral("The photos have no rows in common: a photo lies wholly "
                                         "above or below another one. Drag them level again."));
    if (c.keptHeight() < 1)
        throw stitchError(QStringLiteral("The last photo lies too far above or below the first "
                                         "one to close the circle. Drag it level again."));
    return c;
}

int SavingPercent(int done, int count) {
    return count < 1 ? 100 : floorDiv(100 * done, count);
}

Box PlacedBox(int left, QSize picture, int frameHeight) {
    return {left, floorDiv(frameHeight - picture.height(), 2), picture.width(), picture.height()};
}

} // namespace StitchGeometry
