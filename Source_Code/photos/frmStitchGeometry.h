#pragma once

#include <QSize>
#include <vector>

// The joiner's geometry, kept apart from the window so that it can be checked from tables: how
// a drag moves the photo boxes, where a dragged photo overlaps its left neighbour and which strip
// of the neighbour is blended into it, and how the panorama is laid out from the boxes.
//
// Units: pixels, relative to the frame that holds the boxes, y growing downwards. Box k shows
// photo k + 1 of the tour; for a full tour the last box is the wrap box, photo 1 again.
namespace StitchGeometry {

// A photo box: its left and top edges and its size.
struct Box {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    // The first column right of the box and the first row below it.
    int right() const { return left + width; }
    int bottom() const { return top + height; }
    bool operator==(const Box&) const = default;
};

// The horizontal part of one drag step. dx > 0 means the pointer went left by dx pixels, so the
// dragged box would move to left - dx. Gives dx, or 0 when that would put the dragged box's left
// edge right of its neighbour's right edge (no gap may open; touching is allowed). There is no
// other limit: a box may go left over and past its neighbour without bound.
int AllowedShift(const Box& dragged, const Box& neighbour, int dx);

// Where a dragged box lies over its left neighbour.
struct Overlap {
    // The neighbour's top-left corner relative to the dragged box's: x = -|L(i) - L(i-1)|,
    // y = T(i-1) - T(i) (negative when the neighbour lies higher).
    int neighbourOffsetX = 0;
    int neighbourOffsetY = 0;
    // |L(i) - R(i-1)|: the columns the two boxes share while they overlap.
    int width = 0;
    // The height of the rows the two boxes share (the intersection of their vertical spans);
    // 0 or less when they share none.
    int height = 0;
    // The neighbour's right edge lies right of the dragged box's left edge.
    bool overlapping = false;
    bool operator==(const Overlap&) const = default;
};
Overlap OverlapOf(const Box& dragged, const Box& neighbour);

// The strip of the neighbour's picture that lies under the dragged photo, and where it goes.
struct Strip {
    // The rectangle in the neighbour's picture: its right end, the shared rows.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // The row of the dragged photo's picture at which the strip's top goes (its column is 0).
    int pasteY = 0;
    bool operator==(const Strip&) const = default;
};
// False when there is no strip to draw: the boxes do not overlap, share no rows, or the overlap
// is wider than the neighbour's picture (the dragged box went past the neighbour's left edge).
bool StripOf(const Overlap& overlap, QSize neighbourPicture, Strip& strip);

// How the panorama is laid out from the boxes, by make360.
struct Composition {
    // Boxes 0 .. pasted - 1 are pasted at their own places: all but the wrap box for a full
    // tour, all of them for a partial one.
    int pasted = 0;
    // The panorama's width: the wrap box's left edge (full tour: one turn), or the last box's
    // right edge (partial tour).
    int width = 0;
    // The band of rows that every pasted box covers, wherever the frame's edges lie: every row
    // the photos share is kept.
    int top = 0;
    int bottom = 0;
    // Full tour: how far the wrap box lies below box 0 (negative when above); the panorama is
    // sheared by it and |shift| rows are cut at the top and at the bottom. 0 for a partial tour.
    int shift = 0;

    int height() const { return bottom - top; }
    // The rows kept after the shear.
    int keptTop() const { return shift < 0 ? -shift : shift; }
    int keptHeight() const { return height() - 2 * keptTop(); }
};
// Throws platform::Error (source "Stitch") with a description for the user when no panorama
// can be made: no boxes, a width of no pixels, a band of no rows (a box dragged wholly above
// or below another), or a shift that cuts every row.
Composition CompositionOf(const std::vector<Box>& boxes, bool fullTour);

// The saving percentage once `done` of `count` boxes are pasted: floor(100 * done / count).
int SavingPercent(int done, int count);

// Where box k is placed when the strip is loaded: at `left`, centred vertically in the frame,
// top = floor((frame height - box height) / 2), negative for a photo taller than the frame.
Box PlacedBox(int left, QSize picture, int frameHeight);

} // namespace StitchGeometry
