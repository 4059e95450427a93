/*
 * Checks StitchLayout::WindowHeight against a table. The height is the three bars' sum plus twice
 * kFrameMargin plus the tallest photo, raised to at least 360, so 270 gives the same result as
 * 360. The result is capped at the available height but never falls below the bars alone.
 */
#include "photos/frmStitchLayout.h"

#include <gtest/gtest.h>

using namespace StitchLayout;

TEST(StitchLayout, TheWindowIsAsHighAsItsBarsAndAFrameForTheTallestPhoto) {
    const Bars bars{58, 17, 22};
    const int barsHeight = 58 + 17 + 22;
    const struct {
        const char* what;
        int tallest, available, height;
    } cases[] = {
        {"landscape photos", 360, 1000, barsHeight + 360 + 2 * kFrameMargin},
        {"a portrait photo", 480, 1000, barsHeight + 480 + 2 * kFrameMargin},
        {"lower photos, or none yet", 270, 1000, barsHeight + 360 + 2 * kFrameMargin},
        {"a screen too low", 900, 700, 700},
        {"a screen lower than the bars", 360, 50, barsHeight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WindowHeight(bars, c.tallest, c.available), c.height);
    }
}
