#include "frmStitchFixtures.h"
#include "photos/frmStitchDrag.h"

#include <array>
#include <gtest/gtest.h>

using namespace stitchtest;

namespace {

TEST_F(Stitch, ADragMovesTheBoxAndThoseToItsRight) {
    addPhotos(3);
    const auto w = open();
    std::vector<QRect> before;
    for (int k = 0; k < 4; ++k)
        before.push_back(w->ctlImage(k)->geometry());

    drag(*w, 2, {240, 180}, {140, 190});
    EXPECT_EQ(w->SelectedIndex(), 2);
    EXPECT_EQ(w->ctlImage(0)->geometry(), before[0]);
    EXPECT_EQ(w->ctlImage(1)->geometry(), before[1]);
    EXPECT_EQ(w->ctlImage(2)->geometry(), before[2].translated(-100, 10));
    EXPECT_EQ(w->ctlImage(3)->geometry(), before[3].translated(-100, 10));
    EXPECT_FALSE(w->Drag().MouseIsDown());
    EXPECT_FALSE(w->Drag().OverlapDrawn());
    EXPECT_EQ(w->Drag().CachedNeighbour(), 1);
    // The dragged box lies over its neighbour.
    EXPECT_EQ(w->picBackground()->childAt(before[2].x() - 80, before[2].center().y()),
              w->ctlImage(2));

    // Dragged right, the box stops touching its neighbour while the vertical part still
    // moves; it follows the pointer again only once the pointer is back left of where the
    // box would touch.
    drag(*w, 2, {240, 180}, {400, 170});
    EXPECT_EQ(w->ctlImage(2)->geometry(), before[2]);
    EXPECT_EQ(w->ctlImage(3)->geometry(), before[3]);
    frmStitchBox& box = *w->ctlImage(2);
    QTest::mousePress(&box, Qt::LeftButton, {}, {240, 180});
    QTest::mouseMove(&box, {270, 180});
    QTest::mouseMove(&box, {250, 180});
    EXPECT_EQ(box.x(), before[2].x());
    QTest::mouseMove(&box, {230, 180});
    EXPECT_EQ(box.x(), before[2].x() - 10);
    QTest::mouseRelease(&box, Qt::LeftButton, {}, {240, 180});

    // The right button selects only; box 0 never moves.
    drag(*w, 1, {240, 180}, {100, 100}, Qt::RightButton);
    EXPECT_EQ(w->SelectedIndex(), 1);
    EXPECT_EQ(w->ctlImage(1)->geometry(), before[1]);
    drag(*w, 0, {240, 180}, {100, 100});
    EXPECT_EQ(w->SelectedIndex(), 0);
    EXPECT_EQ(w->ctlImage(0)->geometry(), before[0]);
}

TEST_F(Stitch, TheReleasedBoxCarriesTheNeighboursStripBlendedByTheMask) {
    addPhotos(3);
    const auto w = open();
    frmStitchBox& box = *w->ctlImage(2);
    QTest::mousePress(&box, Qt::LeftButton, {}, {300, 180});
    // Positions are within the box, which follows the pointer: two steps of 100 to the left.
    QTest::mouseMove(&box, {200, 180});
    QTest::mouseMove(&box, {200, 180});
    // Shown while dragging, kept in the box only at the release.
    EXPECT_TRUE(box.HasDrawing());
    EXPECT_TRUE(w->Drag().OverlapDrawn());
    EXPECT_EQ(rgb(box.Picture()), original(3));
    QTest::mouseRelease(&box, Qt::LeftButton, {}, {300, 180});
    ASSERT_EQ(box.geometry().x(), 760); // 200 over box 1

    const QImage picture = rgb(box.Picture());
    const QImage neighbour = entry(*w, 1), own = entry(*w, 2);
    EXPECT_EQ(own, original(3)); // the list entry stays without the blend
    for (int y : {5, 180, 354}) {
        SCOPED_TRACE(y);
        EXPECT_EQ(picture.pixel(10, y), neighbour.pixel(290, y)); // opaque left end
        EXPECT_EQ(picture.pixel(199, y), own.pixel(199, y));      // transparent right end
        EXPECT_EQ(picture.pixel(250, y), own.pixel(250, y));      // beyond the strip
        const double a = 162 / 255.0;                             // column 100 of the mask
        using Channel = int (*)(QRgb);
        for (Channel channel : std::array<Channel, 3>{qRed, qGreen, qBlue})
            EXPECT_NEAR(channel(picture.pixel(100, y)),
                        a * channel(neighbour.pixel(380, y)) + (1 - a) * channel(own.pixel(100, y)),
                        2);
    }
}

TEST_F(Stitch, ADrawingNeverOutlivesItsPress) {
    addPhotos(3);
    const auto w = open();
    drag(*w, 1, {240, 180}, {140, 180});
    ASSERT_NE(rgb(w->ctlImage(1)->Picture()), original(2));
    // Box 2 dragged at once wholly below box 1: nothing can be drawn, and it keeps its own
    // photo, never the drawing made for box 1.
    frmStitchBox& box2 = *w->ctlImage(2);
    QTest::mousePress(&box2, Qt::LeftButton, {}, {50, 10});
    QTest::mouseMove(&box2, {0, -400});
    QTest::mouseRelease(&box2, Qt::LeftButton, {}, {50, 10});
    EXPECT_EQ(rgb(box2.Picture()), original(3));
    // Box 1 dragged back until it touches box 0 again: the blend goes with the overlap.
    drag(*w, 1, {240, 180}, {340, 180});
    EXPECT_EQ(w->ctlImage(1)->x(), 480);
    EXPECT_EQ(rgb(w->ctlImage(1)->Picture()), original(2));
}

TEST_F(Stitch, ABlendThatCanNoLongerBeDrawnIsNotKept) {
    // Box 2 first overlaps box 1 by 100 (a blend is drawn), then, in the same press, goes on to
    // where no strip can be drawn.
    const struct {
        const char* what;
        QPoint then; // the pointer's further move
    } cases[] = {
        {"past the neighbour's left edge", {-420, 0}},
        {"wholly below the neighbour", {0, 400}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TourFixture f;
        f.addPhotos(3);
        const auto w = f.open();
        frmStitchBox& box = *w->ctlImage(2);
        QTest::mousePress(&box, Qt::LeftButton, {}, {300, 180});
        QTest::mouseMove(&box, {200, 180});
        ASSERT_NE(rgb(box.grab().toImage()).pixel(50, 180), f.original(3).pixel(50, 180));
        // Positions are within the box, which has followed the pointer.
        QTest::mouseMove(&box, QPoint(300, 180) + c.then);
        const QRect neighbour = w->ctlImage(1)->geometry();
        ASSERT_TRUE(box.x() < neighbour.x() || box.y() > neighbour.bottom());
        // What the box shows is what it keeps: its plain photo.
        EXPECT_EQ(rgb(box.grab().toImage()).pixel(50, 180), f.original(3).pixel(50, 180));
        QTest::mouseRelease(&box, Qt::LeftButton, {}, {300, 180});
        EXPECT_EQ(rgb(box.Picture()), f.original(3));
        EXPECT_EQ(entry(*w, 2), f.original(3));
    }
}

} // namespace
