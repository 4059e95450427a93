#include "photos/frmStitchGeometry.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

using namespace StitchGeometry;

namespace {

// Boxes laid edge to edge from x = 0, each at its top.
std::vector<Box> edgeToEdge(const std::vector<std::pair<QSize, int>>& photos) {
    std::vector<Box> boxes;
    int left = 0;
    for (const auto& [size, top] : photos) {
        boxes.push_back({left, top, size.width(), size.height()});
        left += size.width();
    }
    return boxes;
}

} // namespace

TEST(StitchGeometry, ADragStepNeverOpensAGap) {
    const Box neighbour{0, 0, 480, 360};
    struct Case {
        const char* what;
        int left; // the dragged box's left edge
        int dx;   // the pointer's move, > 0 to the left
        int allowed;
    } cases[] = {
        {"left over the neighbour", 480, 30, 30},
        {"far past the neighbour's left edge", 100, 400, 400},
        {"back to touching", 450, -30, -30},
        {"right of touching: only the vertical part moves", 450, -31, 0},
        {"right from touching", 480, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AllowedShift({c.left, 5, 480, 360}, neighbour, c.dx), c.allowed);
    }
}

TEST(StitchGeometry, OverlapAndTheStripOfTheNeighbour) {
    struct Case {
        const char* what;
        Box dragged, neighbour;
        Overlap overlap;
        bool drawn;
        Strip strip;
    } cases[] = {
        {"dragged 80 left and 10 down",
         {400, 10, 480, 360},
         {0, 0, 480, 360},
         {-400, -10, 80, 350, true},
         true,
         {400, 10, 80, 350, 0}},
        {"dragged 200 left and 25 up",
         {280, -25, 480, 360},
         {0, 0, 480, 360},
         {-280, 25, 200, 335, true},
         true,
         {280, 0, 200, 335, 25}},
        {"touching: no overlap",
         {480, 0, 480, 360},
         {0, 0, 480, 360},
         {-480, 0, 0, 360, false},
         false,
         {}},
        // The shared rows are those of the shorter photo, wherever the taller one lies.
        {"a taller neighbour",
         {300, 0, 480, 360},
         {0, -60, 360, 480},
         {-300, -60, 60, 360, true},
         true,
         {300, 60, 60, 360, 0}},
        {"a taller dragged photo",
         {400, -60, 360, 480},
         {0, 0, 480, 360},
         {-400, 60, 80, 360, true},
         true,
         {400, 0, 80, 360, 60}},
        {"dragged wholly below",
         {400, 370, 480, 360},
         {0, 0, 480, 360},
         {-400, -370, 80, -10, true},
         false,
         {}},
        {"dragged past the neighbour's left edge",
         {-20, 0, 480, 360},
         {0, 0, 480, 360},
         {-20, 0, 500, 360, true},
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Overlap o = OverlapOf(c.dragged, c.neighbour);
        EXPECT_EQ(o, c.overlap);
        Strip s;
        ASSERT_EQ(StripOf(o, {c.neighbour.width, c.neighbour.height}, s), c.drawn);
        if (c.drawn) {
            EXPECT_EQ(s, c.strip);
        }
    }
}

TEST(StitchGeometry, CompositionOfFullAndPartialTours) {
    const QSize photo(480, 360);
    struct Case {
        const char* what;
        std::vector<Box> boxes;
        bool fullTour;
        int pasted, width, top, bottom, shift, keptTop, keptHeight;
    };
    // A full tour of three photos, not dragged, that lie 10 rows above the frame's top edge:
    // the wrap box lies at the end, one turn from box 0.
    std::vector<Box> full = edgeToEdge({{photo, -10}, {photo, -10}, {photo, -10}, {photo, -10}});
    std::vector<Box> lower = full;
    lower[3].top += 6;
    // Dragged 100 left each, the last one 20 up; its wrap box follows it.
    std::vector<Box> dragged = {
        {0, 0, 480, 360}, {380, 5, 480, 360}, {760, -20, 480, 360}, {1140, -20, 480, 360}};
    const Case cases[] = {
        // Every row the photos share is kept, wherever the frame's edges lie.
        {"full tour not dragged", full, true, 3, 1440, -10, 350, 0, 0, 360},
        {"wrap box 6 lower", lower, true, 3, 1440, -10, 350, 6, 6, 348},
        // Dragged up or down, the band is the rows that all pasted photos share.
        {"dragged full tour", dragged, true, 3, 1140, 5, 340, -20, 20, 295},
        {"partial tour", dragged, false, 4, 1620, 5, 340, 0, 0, 335},
        {"partial tour of one photo", {{0, -10, 480, 360}}, false, 1, 480, -10, 350, 0, 0, 360},
        {"different heights", edgeToEdge({{photo, -10}, {QSize(360, 480), -70}, {photo, -10}}),
         false, 3, 1320, -10, 350, 0, 0, 360},
        {"a portrait photo dragged down",
         edgeToEdge({{photo, 60}, {QSize(360, 480), 100}, {photo, 60}}), false, 3, 1320, 100, 420,
         0, 0, 320},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Composition k = CompositionOf(c.boxes, c.fullTour);
        EXPECT_EQ(k.pasted, c.pasted);
        EXPECT_EQ(k.width, c.width);
        EXPECT_EQ(k.top, c.top);
        EXPECT_EQ(k.bottom, c.bottom);
        EXPECT_EQ(k.shift, c.shift);
        EXPECT_EQ(k.keptTop(), c.keptTop);
        EXPECT_EQ(k.keptHeight(), c.keptHeight);
    }
}

TEST(StitchGeometry, CompositionsThatCannotBeMade) {
    const Box first{0, 0, 480, 360};
    const std::vector<std::vector<Box>> partial = {
        {}, {first, {300, 400, 480, 360}}, // a photo wholly below the other
    };
    for (const auto& boxes : partial)
        EXPECT_THROW(CompositionOf(boxes, false), platform::Error);
    const std::vector<std::vector<Box>> full = {
        {first},                   // no wrap box
        {first, {0, 0, 480, 360}}, // the wrap box dragged back to the start
        {first, {300, 20, 480, 360}, {700, 200, 480, 360}}, // the wrap box too far below
    };
    for (const auto& boxes : full)
        EXPECT_THROW(CompositionOf(boxes, true), platform::Error);
}

TEST(StitchGeometry, SavingPercentAndPlacing) {
    EXPECT_EQ(SavingPercent(1, 3), 33);
    EXPECT_EQ(SavingPercent(2, 3), 66);
    EXPECT_EQ(SavingPercent(3, 3), 100);
    EXPECT_EQ(SavingPercent(1, 1), 100);
    EXPECT_EQ(SavingPercent(1, 12), 8);

    EXPECT_EQ(PlacedBox(960, {480, 300}, 340), (Box{960, 20, 480, 300}));
    EXPECT_EQ(PlacedBox(0, {480, 360}, 340), (Box{0, -10, 480, 360}));
    // A photo taller than the frame starts above it, rounding down.
    EXPECT_EQ(PlacedBox(0, {360, 480}, 341), (Box{0, -70, 360, 480}));
}
