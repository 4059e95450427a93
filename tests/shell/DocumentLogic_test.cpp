/*
 * Checks the document window's pure helpers without building any widgets: tree keys and how they
 * parse, layout sizes in twips, panning, window sizes and screen placement, and the choice of what
 * a gallery pane shows. Each test compares computed values against fixed expected numbers.
 */
#include "shell/DocumentLayout.h"
#include "shell/DocumentTree.h"
#include "shell/GalleryDisplayPlan.h"
#include "shell/WindowPlacement.h"

#include <gtest/gtest.h>

namespace {

TEST(DocumentTree, KeysAndTheirIndices) {
    using namespace DocumentTree;
    EXPECT_EQ(LocationKey(1), "L1");
    EXPECT_EQ(GalleryKey(1, 10), "L1G10");
    struct {
        const char* key;
        int location;
        int gallery;
    } cases[] = {{"L1", 1, 0}, {"L1G3", 1, 3}, {"L1G10", 1, 10}, {"L12G3", 12, 3},
                 {"", 0, 0},   {"L", 0, 0},    {"LxG2", 0, 2},   {"L3G", 3, 0}};
    // A part that fails to parse reads as 0 on its own: "LxG2" loses its location but keeps
    // gallery 2, and "L3G" keeps location 3 with gallery 0.
    for (const auto& c : cases) {
        EXPECT_EQ(LocationOfKey(QString::fromLatin1(c.key)), c.location) << c.key;
        EXPECT_EQ(GalleryOfKey(QString::fromLatin1(c.key)), c.gallery) << c.key;
    }
    EXPECT_EQ(GalleryImage(0, 4), 2);
    EXPECT_EQ(GalleryImage(1, 6), 3);
    EXPECT_EQ(GalleryImage(1, 0), 4);
}

TEST(DocumentLayout, DesignSizeAndMinimum) {
    // m = 120, hint 195 and scroll bar 255 twips high.
    const DocumentLayout l = DocumentLayout::Compute(9400, 5580, 120, 195, 255);
    // The picture boxes come from the panel height: picECWHeight is 5055 - 360 - 195 = 4500, so
    // lblHintTop 4740 puts the hint 240 below the top plus the picture. Likewise pic360Height is
    // 4320, and the scroll bar sits at 120 + 4320, just under the picture.
    EXPECT_EQ(l.treeHeight, 4935);
    EXPECT_EQ(l.pnlECWHeight, 5055);
    EXPECT_EQ(l.pnlECWWidth, 6280);
    EXPECT_EQ(l.picECWHeight, 5055 - 360 - 195);
    EXPECT_EQ(l.picECWWidth, 6040);
    EXPECT_EQ(l.lblHintTop, 240 + 4500);
    EXPECT_EQ(l.pic360Height, 5055 - 480 - 255);
    EXPECT_EQ(l.ctlScrollTop, 120 + 4320);
    EXPECT_EQ(l.ctlScrollWidth, l.pic360Width);
    EXPECT_EQ(l.lbl360Top, l.ctlScrollTop + 255);

    const DocumentLayout small = DocumentLayout::Compute(1000, 900, 120, 195, 255);
    // A size under the minimum is raised to 5000 x 2400, and the tree height then follows from the
    // raised height, not from the requested 900.
    EXPECT_EQ(small.windowWidth, 5000);
    EXPECT_EQ(small.windowHeight, 2400);
    EXPECT_EQ(small.treeHeight, 1755);
}

TEST(DocumentLayout, PanningAtTheEndsAndTheMiddle) {
    // A 1000-pixel panorama in a 400-pixel box.
    EXPECT_EQ(DocumentLayout::PanLeft(1000, 400, 0), 0);
    // The offset is linear in the percentage: at 50, -(1000 - 400) * 50 / 100 = -300.
    EXPECT_EQ(DocumentLayout::PanLeft(1000, 400, 50), -300);
    EXPECT_EQ(DocumentLayout::PanLeft(1000, 400, 100), -600);
}

TEST(DocumentLayout, SizeOfAWindowThatIsNotMaximized) {
    struct {
        QSize area;
        QSize expected;
    } cases[] = {
        {{1000, 700}, {750, 525}}, // three quarters of a large area
        {{600, 400}, {600, 372}},  // the design's size, cut to the area
        {{200, 100}, {334, 160}},  // never below the window's minimum
    };
    // The size never goes below 334 x 160, even when that is larger than the area.
    for (const auto& c : cases)
        EXPECT_EQ(DocumentLayout::NormalSize(c.area), c.expected) << c.area.width();
}

TEST(WindowPlacement, FirstPlacementSuitsTheScreen) {
    struct {
        QRect available;
        QRect expected;
    } cases[] = {
        {{0, 0, 1280, 1024}, {128, 102, 1024, 819}},
        {{0, 32, 1920, 1048}, {260, 137, 1400, 838}}, // a panel at the top; at most 1400 wide
        {{0, 0, 800, 600}, {80, 60, 640, 480}},
        {{0, 0, 500, 400}, {0, 0, 500, 400}}, // the design's size does not fit: the screen
    };
    // The window gets 80% of the screen, centred. For 1280 x 1024 that is 1024 x 819 at (128,
    // 102). At most 1400 is kept for the width, so 1920 x 1048 at y 32 gives 1400 x 838 at x (1920
    // - 1400) / 2 = 260 and y 32 + (1048 - 838) / 2 = 137.
    for (const auto& c : cases) {
        const WindowPlacement p = FirstPlacement(c.available);
        EXPECT_EQ(p.normal, c.expected) << c.available.width();
        EXPECT_FALSE(p.maximized);
    }
}

TEST(WindowPlacement, RestoredPlacementFitsTheScreensOfNow) {
    const QList<QRect> one = {{0, 0, 1280, 1024}};
    const QList<QRect> two = {{0, 0, 1280, 1024}, {1280, 0, 1920, 1080}};
    const WindowPlacement kept{{100, 80, 700, 500}, true};
    // The saved text is x,y,width,height followed by 1 or 0 for the maximized flag.
    EXPECT_EQ(FormatPlacement(kept), "100,80,700,500,1");
    EXPECT_EQ(RestorePlacement(FormatPlacement(kept), one), kept);
    struct {
        const char* text;
        QList<QRect> screens;
        std::optional<WindowPlacement> expected;
    } cases[] = {
        {"1000,100,800,600,0", one, WindowPlacement{{480, 100, 800, 600}, false}},
        {"-100,-50,2000,1500,1", one, WindowPlacement{{0, 0, 1280, 1024}, true}},
        {"1500,200,900,700,0", two, WindowPlacement{{1500, 200, 900, 700}, false}},
        {"1500,200,900,700,0", one, std::nullopt}, // its screen has gone
        {"", one, std::nullopt},
        {"100,80,700", one, std::nullopt},
        {"100,80,seven,500,0", one, std::nullopt},
        {"100,80,0,500,0", one, std::nullopt},
        {"100,80,700,500,2", one, std::nullopt},
    };
    // A window that sticks out is moved back onto the screen: 1000 + 800 passes 1280, so x becomes
    // 480. A window larger than the screen is cut to the whole screen and keeps its maximized
    // flag. Any malformed text gives nullopt: too few fields, a word, a zero width or a flag other
    // than 0 or 1.
    for (const auto& c : cases)
        EXPECT_EQ(RestorePlacement(QString::fromLatin1(c.text), c.screens), c.expected) << c.text;
}

TEST(GalleryDisplay, PlanFromWhatTheGalleryAndTheViewHold) {
    using P = GalleryDisplayPlan;
    const QString a = "/p/OvoUpload/Elm/Front.ecw";
    EXPECT_EQ(PlanGalleryDisplay(0, a, a, true, 0), P::NoPhotos);
    EXPECT_EQ(PlanGalleryDisplay(3, a, a, true, 0), P::AlreadyShown);
    // The compared paths differ only in letter case, and that counts as a different picture.
    EXPECT_EQ(PlanGalleryDisplay(3, a, "/p/OvoUpload/elm/front.ecw", true, 0), P::OpenZoom);
    EXPECT_EQ(PlanGalleryDisplay(3, a, "", false, 0), P::NoOutput);
    // When the fourth argument is false the plan is NoOutput, whatever the fifth argument is.
    EXPECT_EQ(PlanGalleryDisplay(3, "", "", false, 1), P::NoOutput);
    EXPECT_EQ(PlanGalleryDisplay(3, a, "", true, 1), P::ShowTour);
}

} // namespace
