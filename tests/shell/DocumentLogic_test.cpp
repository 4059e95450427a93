#include "shell/DocumentLayout.h"
#include "shell/DocumentTree.h"
#include "shell/GalleryDisplayPlan.h"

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
    EXPECT_EQ(small.windowWidth, 5000);
    EXPECT_EQ(small.windowHeight, 2400);
    EXPECT_EQ(small.treeHeight, 1755);
}

TEST(DocumentLayout, PanningAtTheEndsAndTheMiddle) {
    // A 1000-pixel panorama in a 400-pixel box.
    EXPECT_EQ(DocumentLayout::PanLeft(1000, 400, 0), 0);
    EXPECT_EQ(DocumentLayout::PanLeft(1000, 400, 50), -300);
    EXPECT_EQ(DocumentLayout::PanLeft(1000, 400, 100), -600);
}

TEST(GalleryDisplay, PlanFromWhatTheGalleryAndTheViewHold) {
    using P = GalleryDisplayPlan;
    const QString a = "/p/OvoUpload/Elm/Front.ecw";
    EXPECT_EQ(PlanGalleryDisplay(0, a, a, true, 0), P::NoPhotos);
    EXPECT_EQ(PlanGalleryDisplay(3, a, a, true, 0), P::AlreadyShown);
    EXPECT_EQ(PlanGalleryDisplay(3, a, "/p/OvoUpload/elm/front.ecw", true, 0), P::OpenZoom);
    EXPECT_EQ(PlanGalleryDisplay(3, a, "", false, 0), P::NoOutput);
    EXPECT_EQ(PlanGalleryDisplay(3, "", "", false, 1), P::NoOutput);
    EXPECT_EQ(PlanGalleryDisplay(3, a, "", true, 1), P::ShowTour);
}

} // namespace
