#include "photos/PreviewPlacement.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(PreviewPlacement, TheLongerSideBecomesTheBoxWidthOnlyForPhotosWiderThanTheBox) {
    struct Row {
        QSize image;
        int width;
    };
    const Row rows[] = {
        {{640, 480}, 320}, // landscape: the box width
        {{480, 640}, 240}, // portrait: the box width times its aspect, 320 tall
        {{400, 400}, 320}, // square counts as portrait, aspect 1
        {{300, 400}, 0},   // no wider than the box: its own size, whatever its height
        {{320, 240}, 0},   // exactly as wide as the box
        {{321, 100}, 320},   {{481, 640}, 240},  // 240.5: halves to the even neighbour
        {{483, 640}, 242},                       // 241.5
        {{4000, 3000}, 320}, {{330, 900000}, 1}, // far taller than wide: never below one pixel
    };
    for (const Row& r : rows)
        EXPECT_EQ(PreviewWidth(r.image, 320.0), r.width)
            << r.image.width() << " x " << r.image.height();
}

TEST(PreviewPlacement, CentredInTheBoxAndCutWhereLarger) {
    const QSize box(320, 240);
    struct Row {
        QSize shown;
        QRect rect;
    };
    const Row rows[] = {
        {{320, 240}, {0, 0, 320, 240}},    {{240, 320}, {40, -40, 240, 320}},
        {{300, 400}, {10, -80, 300, 400}}, {{320, 213}, {0, 14, 320, 213}}, // 13.5 -> 14
        {{320, 211}, {0, 14, 320, 211}},                                    // 14.5 -> 14
        {{100, 50}, {110, 95, 100, 50}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(PreviewRect(r.shown, box), r.rect)
            << r.shown.width() << " x " << r.shown.height();
}

} // namespace
