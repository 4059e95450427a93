#include "platform/ZoomGeometry.h"

#include <gtest/gtest.h>

using namespace platform::ZoomGeometry;

namespace {

void expectNear(QPointF a, QPointF b) {
    EXPECT_NEAR(a.x(), b.x(), 1e-9);
    EXPECT_NEAR(a.y(), b.y(), 1e-9);
}

} // namespace

TEST(ZoomGeometry, FitAllFitsAndCentres) {
    struct Case {
        QSizeF image, view;
        double scale;
        QPointF offset;
    };
    const Case cases[] = {
        {{5200, 5200}, {1024, 768}, 768.0 / 5200, {128, 0}}, // square image, wide view
        {{2000, 1000}, {1000, 1000}, 0.5, {0, 250}},         // wide image, square view
        {{100, 50}, {1000, 1000}, 10.0, {0, 250}},           // small image is enlarged to fit
        {{1000, 1000}, {0, 768}, 0.0, {0, 0}},               // view not laid out yet
        {{0, 0}, {1024, 768}, 0.0, {0, 0}},                  // no image
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.image.width() << "x" << c.image.height() << " in "
                                        << c.view.width() << "x" << c.view.height());
        const Transform t = fitAll(c.image, c.view);
        EXPECT_NEAR(t.scale, c.scale, 1e-12);
        expectNear(t.offset, c.offset);
    }
}

TEST(ZoomGeometry, MappingsAreInverseAndVisibleRectIsClipped) {
    const Transform t{0.25, {30, -40}};
    const QPointF p(1234.5, 678.25);
    expectNear(mapToImage(t, mapToView(t, p)), p);
    expectNear(mapToView(t, {0, 0}), {30, -40});

    // The view shows image x from -120 to 3880 and y from 160 to 3360; the image ends at 2000.
    const QRectF shown = visibleImageRect(t, {2000, 2000}, {1000, 800});
    EXPECT_EQ(shown, QRectF(0, 160, 2000, 1840));
    EXPECT_TRUE(visibleImageRect(Transform{0, {}}, {2000, 2000}, {1000, 800}).isEmpty());
}

TEST(ZoomGeometry, PanningLimits) {
    struct Case {
        const char* what;
        Transform t;
        QPointF delta;
        QPointF offset;
    };
    const QSizeF image(2000, 1000), view(800, 600);
    const Case cases[] = {
        {"inside the limits", {1.0, {-500, -200}}, {100, -50}, {-400, -250}},
        {"left edge stops at the view's left", {1.0, {-50, -200}}, {200, 0}, {0, -200}},
        {"right edge stops at the view's right", {1.0, {-1100, -200}}, {-500, 0}, {-1200, -200}},
        {"bottom edge stops at the view's bottom", {1.0, {0, -300}}, {0, -500}, {0, -400}},
        // At 0.4 the image is 800 x 400: it fills the width and is centred in the height.
        {"short axis stays centred", {0.4, {0, 100}}, {300, 300}, {0, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Transform moved = panBy(c.t, c.delta, image, view);
        EXPECT_EQ(moved.scale, c.t.scale);
        expectNear(moved.offset, c.offset);
    }
}

TEST(ZoomGeometry, ZoomAboutKeepsThePointUnderThePointer) {
    const QSizeF image(4000, 3000), view(800, 600);
    const Transform fit = fitAll(image, view); // 0.2, offset 0
    const QPointF pointer(500, 200);
    const QPointF under = mapToImage(fit, pointer);

    const Transform in = zoomAbout(fit, pointer, 2.0, image, view);
    EXPECT_DOUBLE_EQ(in.scale, 0.4);
    expectNear(mapToImage(in, pointer), under);

    // Zooming out beyond the whole image stops at the fit, centred.
    EXPECT_EQ(zoomAbout(in, pointer, 0.01, image, view), fit);
    // Zooming in stops at MaxZoom.
    EXPECT_DOUBLE_EQ(zoomAbout(in, pointer, 1000, image, view).scale, MaxZoom);
    // Near an edge the limits win over the fixed point: zooming out about the bottom-right
    // corner of a view showing the image's top-left keeps the image covering the view.
    const Transform corner = zoomAbout(Transform{0.8, {0, 0}}, {799, 599}, 0.5, image, view);
    EXPECT_DOUBLE_EQ(corner.scale, 0.4);
    EXPECT_EQ(corner.offset, QPointF(0, 0));
}

TEST(ZoomGeometry, ZoomToRectFillsTheViewWithTheBox) {
    const QSizeF image(4000, 3000), view(800, 600);
    const Transform fit = fitAll(image, view); // 0.2
    // A 200 x 100 box: the width limits, 4x; its centre (300, 250) comes to the view's centre.
    const Transform t = zoomToRect(fit, QRectF(200, 200, 200, 100), image, view);
    EXPECT_DOUBLE_EQ(t.scale, 0.8);
    expectNear(mapToImage(t, {400, 300}), mapToImage(fit, {300, 250}));
    // A box dragged up and left is the same box.
    EXPECT_EQ(zoomToRect(fit, QRectF(QPointF(400, 300), QPointF(200, 200)), image, view), t);
    EXPECT_EQ(zoomToRect(fit, QRectF(100, 100, 0, 0), image, view), fit);
}

TEST(ZoomGeometry, MouseZoomFactors) {
    EXPECT_DOUBLE_EQ(dragZoomFactor(-100), 2.0); // up zooms in
    EXPECT_DOUBLE_EQ(dragZoomFactor(100), 0.5);
    EXPECT_DOUBLE_EQ(dragZoomFactor(0), 1.0);
    EXPECT_DOUBLE_EQ(wheelZoomFactor(120), 1.25);
    EXPECT_DOUBLE_EQ(wheelZoomFactor(-120), 0.8);
}

TEST(ZoomGeometry, LevelForScale) {
    struct Case {
        double scale;
        int levels;
        int level;
    };
    const Case cases[] = {
        {8.0, 6, 0},   {1.0, 6, 0},   {0.99, 6, 0},         {0.5, 6, 1},
        {0.26, 6, 1},  {0.25, 6, 2},  {768.0 / 5200, 6, 2}, {1.0 / 32, 6, 5},
        {0.001, 6, 5}, {0.001, 1, 0}, {0.0, 6, 5},          {-1.0, 3, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(levelForScale(c.scale, c.levels), c.level) << c.scale << " of " << c.levels;
}

TEST(ZoomGeometry, LevelAndBlockSizes) {
    EXPECT_EQ(levelSize({5200, 5199}, 0), QSize(5200, 5199));
    EXPECT_EQ(levelSize({5200, 5199}, 3), QSize(650, 650));
    EXPECT_EQ(levelSize({5201, 1}, 5), QSize(163, 1));

    struct Case {
        int tile, level, side;
    };
    const Case cases[] = {
        {1024, 0, 1024}, {1024, 1, 512}, {1024, 2, 256}, {1024, 3, 256},
        {1024, 5, 256},  {512, 0, 512},  {512, 1, 256},  {512, 2, 256},
        {5200, 0, 512},  {5200, 3, 650}, {100, 0, 400},  {1000, 3, 500},
    };
    for (const Case& c : cases)
        EXPECT_EQ(blockSide(c.tile, c.level), c.side) << c.tile << " at " << c.level;

    EXPECT_EQ(blockRect({2, 1}, {256, 256}, {650, 650}), QRect(512, 256, 138, 256));
    EXPECT_EQ(levelRectToImage(QRect(512, 256, 138, 256), 3, {5200, 5199}),
              QRectF(4096, 2048, 1104, 2048));
}

TEST(ZoomGeometry, BlocksCoveringAView) {
    // Level 1, 512-pixel blocks: each covers 1024 image pixels.
    const QSize image(5200, 5200), block(512, 512);
    const std::vector<QPoint> blocks =
        blocksCovering(QRectF(1500, 1000, 1024, 768), 1, block, image);
    // x 1500..2524 touches columns 1 and 2; y 1000..1768 touches rows 0 and 1.
    ASSERT_EQ(blocks.size(), 4u);
    // The block holding the middle (2012, 1384) comes first.
    EXPECT_EQ(blocks.front(), QPoint(1, 1));
    // Exact edges take no further block; outside the image there is none.
    EXPECT_EQ(blocksCovering(QRectF(0, 0, 1024, 1024), 1, block, image).size(), 1u);
    EXPECT_TRUE(blocksCovering(QRectF(6000, 0, 100, 100), 0, block, image).empty());
    // The last column, narrower than a block, is still covered.
    EXPECT_EQ(blocksCovering(QRectF(5190, 0, 10, 10), 0, block, image),
              std::vector<QPoint>{QPoint(10, 0)});
}

TEST(ZoomGeometry, NeighbouringBlocksMeetWithoutGaps) {
    const Transform t{0.1477, {128.3, -7.6}};
    for (int i = 0; i < 20; ++i) {
        const QRect left = viewRectFor(t, QRectF(i * 256.0, 0, 256, 256));
        const QRect right = viewRectFor(t, QRectF((i + 1) * 256.0, 0, 256, 256));
        EXPECT_EQ(left.right() + 1, right.left()) << i;
        EXPECT_EQ(left.top(), right.top());
    }
}
