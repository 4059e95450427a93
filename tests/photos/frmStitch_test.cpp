/*
 * Tests the frmStitch window built by the fixture's open(), which makes a full tour unless
 * open(false) asks for a partial one. The tests cover the stacked layout of tool bar band, frame,
 * scroll bar and status bar; the placement of the boxes and the wrap box; the tool bar's buttons;
 * the blinking selection marker; and how the scroll bar moves the strip.
 */
#include "frmStitchFixtures.h"
#include "photos/frmStitchArtwork.h"
#include "photos/frmStitchDrag.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace stitchtest;

namespace {

TEST_F(Stitch, TheStripStandsEdgeToEdgeInGalleryOrder) {
    addPhotos(3);
    const auto w = open();
    EXPECT_EQ(w->windowTitle(), "Join Photos together");
    // The window's width is 90% of the primary screen's width, rounded.
    EXPECT_EQ(w->width(), qRound(QGuiApplication::primaryScreen()->geometry().width() * 0.9));
    // From top to bottom: the tool bar's band, the frame, the scroll bar and the status bar,
    // each bar as high as the style makes it, the frame as high as the photos and a margin.
    const QWidget* coolBar = w->ctlToolbar()->parentWidget();
    const QRect frame = w->picBackground()->geometry();
    EXPECT_EQ(coolBar->y(), 0);
    EXPECT_EQ(coolBar->height(), coolBar->sizeHint().height());
    EXPECT_EQ(frame.y(), coolBar->height());
    EXPECT_EQ(frame.height(), 360 + 2 * StitchLayout::kFrameMargin);
    EXPECT_EQ(w->ctlScroll()->y(), frame.bottom() + 1);
    EXPECT_EQ(w->ctlScroll()->height(), w->ctlScroll()->sizeHint().height());
    EXPECT_EQ(w->StatusBar()->y(), w->ctlScroll()->geometry().bottom() + 1);
    EXPECT_EQ(w->StatusBar()->height(), w->StatusBar()->sizeHint().height());
    EXPECT_EQ(w->height(), w->StatusBar()->geometry().bottom() + 1);
    // Equal minimum and maximum heights mean the user cannot resize the window vertically.
    EXPECT_EQ(w->minimumHeight(), w->maximumHeight());
    // Three photos and the wrap box, photo 1 again.
    ASSERT_EQ(w->BoxCount(), 4);
    // Centred in the frame, wholly inside it.
    const int top = StitchLayout::kFrameMargin;
    // Each box is 480 wide, so box k starts at 480·k. Box 3 is the wrap box and repeats photo 1,
    // and the four boxes give a background width of 1920.
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(w->ctlImage(k)->geometry(), QRect(480 * k, top, 480, 360));
        EXPECT_EQ(rgb(w->ctlImage(k)->Picture()), original(k == 3 ? 1 : k + 1));
        EXPECT_EQ(entry(*w, k), original(k == 3 ? 1 : k + 1));
    }
    EXPECT_EQ(w->picBackground()->width(), 1920);
    EXPECT_TRUE(w->ctlScroll()->isVisible());
    EXPECT_EQ(w->SelectedIndex(), 0);
    // -1 means that no neighbour picture has been cached before any drag.
    EXPECT_EQ(w->Drag().CachedNeighbour(), -1);
    // The progress window counted every box.
    using Kind = testsupport::RecordingProgress::Kind;
    EXPECT_EQ(env.progress.messages(),
              QStringList({"Your images are being loaded into the stitching area..."}));
    // Four increments, one per box including the wrap box.
    EXPECT_EQ(env.progress.count(Kind::Increment), 4);
    EXPECT_EQ(env.progress.count(Kind::Finish), 1);

    // A partial tour has no wrap box.
    const auto partial = open(false);
    // A partial tour has no wrap box: three boxes at 480 make 1440.
    EXPECT_EQ(partial->BoxCount(), 3);
    EXPECT_EQ(partial->picBackground()->width(), 1440);
}

TEST_F(Stitch, TheFrameShowsTheTallestPhotoWhole) {
    // A portrait photo among landscape ones, and a strip of low photos.
    addPhoto(tourPhoto(40));
    // tourPhoto's last two arguments set width then height: these are a 360×480 portrait photo and
    // a 480×270 low photo.
    addPhoto(tourPhoto(100, 360, 480));
    addPhoto(tourPhoto(160, 480, 270));
    const auto w = open(false);
    const int frameHeight = w->picBackground()->height();
    EXPECT_EQ(frameHeight, 480 + 2 * StitchLayout::kFrameMargin);
    for (int k = 0; k < w->BoxCount(); ++k) {
        SCOPED_TRACE(k);
        const QRect r = w->ctlImage(k)->geometry();
        // Each box is centred vertically in the frame. For the 270-high photo, top = (480 +
        // 2·kFrameMargin − 270) / 2 = 105 + kFrameMargin.
        EXPECT_EQ(r.top(), (frameHeight - r.height()) / 2);
        EXPECT_GE(r.top(), 0);
        EXPECT_LT(r.bottom(), frameHeight);
    }
    EXPECT_EQ(w->ctlScroll()->y(), w->picBackground()->geometry().bottom() + 1);
}

TEST_F(Stitch, ToolBarButtons) {
    addPhotos(1);
    const auto w = open();
    const struct {
        int index;
        const char* caption;
        const char* toolTip;
    } buttons[] = {
        {1, "Finish", "View your completed Virtual Tour."},
        {2, "Cancel", "Cancel your Virtual Tour creation."},
        {4, "Bright", "Increase brightness of selected image."},
        {5, "Auto", "Automatically adjust brightness of the selected image."},
        {6, "Bright", "Decrease brightness of the selected image."},
        {7, "Contrast", "Increase contrast of the selcted image."},
        {8, "Contrast", "Decrease contrast of the selected image."},
        {10, "Rotate", "Rotate image Left 90°"},
        {11, "Rotate", "Rotate image Right 90°"},
        {13, "Restore", "Load original image."},
        {14, "Preview", "Preview how your tour will look on your website."},
        {15, "Tips", "Show Tips"},
    };
    // "Bright" and "Contrast" each name two buttons, so the tool tips tell them apart.
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.index);
        ASSERT_NE(w->ToolButton(b.index), nullptr);
        EXPECT_EQ(w->ToolButton(b.index)->text(), b.caption);
        EXPECT_EQ(w->ToolButton(b.index)->toolTip(), b.toolTip);
        EXPECT_FALSE(w->ToolButton(b.index)->icon().isNull());
    }
    // Separators sit at indexes 3, 9 and 12 and have no 24-pixel picture. Index 16 lies past the
    // last button.
    for (int separator : {3, 9, 12}) {
        EXPECT_TRUE(w->ToolButton(separator)->isSeparator());
        EXPECT_TRUE(StitchToolbarPicture(separator, 24).isNull());
    }
    EXPECT_EQ(w->ToolButton(16), nullptr);
}

TEST_F(Stitch, TheMarkerBlinksOnTheSelectedBox) {
    addPhotos(2);
    const auto w = open();
    frmStitchBox& first = *w->ctlImage(0);
    // QTRY_VERIFY polls while the event loop runs, so these checks wait for the blink timer to
    // tick.
    QTRY_VERIFY(first.MarkerShown());
    const QColor colour = first.DrawingColour();
    QTRY_VERIFY(first.DrawingColour() != colour);
    EXPECT_TRUE(colour == QColor(Qt::white) || colour == QColor(Qt::red));

    const QImage shown = first.grab().toImage();
    // The marker is drawn near opposite corners of the box, at (1,5) and (478,354) in a 480×360
    // box.
    EXPECT_EQ(shown.pixelColor(1, 5), first.DrawingColour());
    EXPECT_EQ(shown.pixelColor(478, 354), first.DrawingColour());

    // A photo dragged up past the frame's top: the corners are those of the part that the frame
    // shows.
    frmStitchBox& second = *w->ctlImage(1);
    // Dragging box 1 up by 40 selects it, moves the marker off box 0 and pushes the box above the
    // frame's top.
    drag(*w, 1, {240, 180}, {240, 140});
    EXPECT_FALSE(first.MarkerShown());
    QTRY_VERIFY(second.MarkerShown());
    EXPECT_FALSE(first.MarkerShown());
    ASSERT_LT(second.y(), 0);
    const QImage cut = second.grab().toImage();
    // The box's top −y rows are hidden above the frame, so the marker's corner is drawn relative
    // to the first visible row.
    EXPECT_EQ(cut.pixelColor(1, -second.y() + 5), second.DrawingColour());
}

TEST_F(Stitch, TheScrollBarMovesTheStrip) {
    addPhotos(4);
    const auto w = open();
    QScrollBar& scroll = *w->ctlScroll();
    EXPECT_EQ(scroll.minimum(), 0);
    EXPECT_EQ(scroll.maximum(), 100);
    EXPECT_EQ(scroll.singleStep(), 5);
    EXPECT_EQ(scroll.pageStep(), 20);
    // The value 0..100 maps linearly onto the background's x offset. With four photos plus the
    // wrap box the background is 2400 wide, so at 50 it sits at about −(2400 − scroll width) / 2.
    scroll.setValue(100);
    EXPECT_EQ(w->picBackground()->x() + w->picBackground()->width(), scroll.width());
    scroll.setValue(50);
    EXPECT_NEAR(w->picBackground()->x(), -(w->picBackground()->width() - scroll.width()) / 2, 1);
    scroll.setValue(0);
    EXPECT_EQ(w->picBackground()->x(), 0);
}

} // namespace
