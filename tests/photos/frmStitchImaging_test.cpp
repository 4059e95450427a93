#include "photos/frmStitchImaging.h"
#include "platform/Error.h"
#include "platform/ImgX.h"

#include <QColor>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

using platform::ImgX;
using StitchGeometry::Box;
using StitchImaging::BoxPicture;

namespace {

// A photo whose every pixel tells where it lies: red grows along x, green along y, blue is
// the photo's own.
QImage photo(int width, int height, int blue) {
    QImage img(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            img.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, blue));
    return img;
}

std::unique_ptr<ImgX> maskObject() {
    auto mask = std::make_unique<ImgX>();
    mask->LoadPicture(StitchImaging::BlendMask());
    return mask;
}

std::unique_ptr<ImgX> compose(const std::vector<BoxPicture>& boxes, bool fullTour,
                              QStringList* texts = nullptr) {
    return StitchImaging::ComposePanorama(boxes, fullTour, *maskObject(), [&](const QString& text) {
        if (texts)
            *texts << text;
    });
}

// The largest difference of any channel of any pixel of two pictures of the same size.
int maxDifference(const QImage& a, const QImage& b) {
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q))});
        }
    return most;
}

} // namespace

TEST(StitchImaging, BlendMaskColumns) {
    const QImage mask = StitchImaging::BlendMask();
    ASSERT_EQ(mask.size(), QSize(200, 20));
    const std::pair<int, int> columns[] = {{0, 255}, {75, 255}, {76, 252}, {100, 162},
                                           {139, 3}, {149, 3},  {150, 0},  {199, 0}};
    for (int y : {0, 19})
        for (const auto& [x, level] : columns)
            EXPECT_EQ(qGray(mask.pixel(x, y)), level) << x << "," << y;
}

TEST(StitchImaging, TheOverlapBlendsTheNeighboursStripIntoTheDraggedPhoto) {
    ImgX neighbour, current, result;
    neighbour.LoadPicture(photo(480, 360, 0));
    current.LoadPicture(photo(480, 360, 250));
    // Dragged 200 left and 20 up: the neighbour's right 200 columns, its top 340 rows, go to
    // row 20 of the dragged photo.
    const StitchGeometry::Strip strip{280, 0, 200, 340, 20};
    StitchImaging::DrawOverlap(neighbour, current, *maskObject(), strip, result);
    const QImage out = result.Picture();
    const QImage n = neighbour.Picture(), c = current.Picture();
    ASSERT_EQ(out.size(), QSize(480, 360));
    EXPECT_EQ(out.pixel(10, 100), n.pixel(290, 80));   // opaque: the neighbour's own pixel
    EXPECT_EQ(out.pixel(175, 100), c.pixel(175, 100)); // transparent end
    EXPECT_EQ(out.pixel(10, 10), c.pixel(10, 10));     // above the shared rows
    EXPECT_EQ(out.pixel(300, 100), c.pixel(300, 100)); // right of the strip
    // Column 100 of the strip is 162/255 neighbour.
    const double a = 162 / 255.0;
    EXPECT_NEAR(qRed(out.pixel(100, 100)),
                a * qRed(n.pixel(380, 80)) + (1 - a) * qRed(c.pixel(100, 100)), 2);
    EXPECT_NEAR(qBlue(out.pixel(100, 100)), (1 - a) * 250, 2);
}

TEST(StitchImaging, AFullTourNotDraggedIsThePhotosSideBySide) {
    const QImage a = photo(480, 360, 10), b = photo(480, 360, 120), c = photo(480, 360, 240);
    // Lying 10 rows above the frame's top edge, the photos still give every row they share.
    const std::vector<BoxPicture> boxes = {{{0, -10, 480, 360}, a},
                                           {{480, -10, 480, 360}, b},
                                           {{960, -10, 480, 360}, c},
                                           {{1440, -10, 480, 360}, a}};
    QStringList texts;
    const std::unique_ptr<ImgX> panorama = compose(boxes, true, &texts);
    const QImage out = panorama->Picture();
    ASSERT_EQ(out.size(), QSize(1440, 360));
    // Photo 1 under its own copy through the mask: unchanged, but for rounding in the fade.
    EXPECT_LE(maxDifference(out.copy(0, 0, 480, 360), a), 1);
    EXPECT_EQ(out.copy(480, 0, 480, 360), b);
    EXPECT_EQ(out.copy(960, 0, 480, 360), c);
    EXPECT_EQ(texts, QStringList({"Saving... 33%", "Saving... 66%", "Saving... 100%"}));
}

TEST(StitchImaging, AWrapBoxLowerThanTheFirstIsLevelledAndCut) {
    QImage grey(480, 360, QImage::Format_RGB32);
    grey.fill(qRgb(90, 90, 90));
    const std::vector<BoxPicture> boxes = {
        {{0, 0, 480, 360}, grey}, {{400, 0, 480, 360}, grey}, {{800, 6, 480, 360}, grey}};
    const QImage out = compose(boxes, true)->Picture();
    // Sheared by 6 and cut by 6 at top and bottom: no white wedge is left.
    ASSERT_EQ(out.size(), QSize(800, 348));
    for (int x : {0, 400, 799})
        for (int y : {0, 347})
            EXPECT_EQ(out.pixel(x, y), qRgb(90, 90, 90)) << x << "," << y;
}

TEST(StitchImaging, PartialToursAndPhotosOfDifferentHeights) {
    const QImage a = photo(480, 360, 10), tall = photo(360, 480, 200);
    QStringList texts;
    const QImage one = compose({{{0, -10, 480, 360}, a}}, false, &texts)->Picture();
    EXPECT_EQ(one, a);
    EXPECT_EQ(texts, QStringList({"Saving... 100%"}));

    // The tall photo dragged 100 over the first: the panorama keeps the shared band only, and
    // the later box lies over its neighbour.
    const QImage two =
        compose({{{0, -10, 480, 360}, a}, {{380, -70, 360, 480}, tall}}, false)->Picture();
    ASSERT_EQ(two.size(), QSize(740, 360));
    EXPECT_EQ(two.pixel(379, 0), a.pixel(379, 0));
    EXPECT_EQ(two.pixel(380, 0), tall.pixel(0, 60));
    EXPECT_EQ(two.pixel(739, 359), tall.pixel(359, 419));

    EXPECT_THROW(compose({{{0, 0, 480, 360}, a}, {{300, 400, 480, 360}, a}}, false),
                 platform::Error);
}
