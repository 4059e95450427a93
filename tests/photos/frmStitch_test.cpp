#include "frmStitchFixtures.h"
#include "photos/frmStitchArtwork.h"
#include "photos/frmStitchDrag.h"
#include "photos/frmStitchImaging.h"
#include "platform/Error.h"
#include "platform/TempFiles.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <array>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace stitchtest;
using platform::Answer;
using platform::ImgX;

namespace {

class Stitch : public ::testing::Test, protected TourFixture {
protected:
    // The panorama that the window's boxes make as they stand.
    QImage composed(frmStitch& w) {
        std::vector<StitchImaging::BoxPicture> boxes;
        for (int k = 0; k < w.BoxCount(); ++k) {
            const QRect r = w.ctlImage(k)->geometry();
            boxes.push_back({{r.x(), r.y(), r.width(), r.height()}, w.ctlImage(k)->Picture()});
        }
        ImgX mask;
        mask.LoadPicture(StitchImaging::BlendMask());
        return rgb(
            StitchImaging::ComposePanorama(boxes, !gallery.InComplete(), mask, [](const QString&) {
            })->Picture());
    }
    static QImage entry(frmStitch& w, int k) {
        ImgX copy;
        // The list is the window's own; read entry k without disturbing which one is current.
        const ImgX& list = w.ImageList();
        const int current = list.ListCurrent();
        const_cast<ImgX&>(list).ListItem(k);
        copy.Copy(list);
        const_cast<ImgX&>(list).ListItem(current);
        return rgb(copy.Picture());
    }
    // The tour files in the program's temporary folder.
    static QStringList tourFiles() {
        return QDir(platform::TempFiles::folder()).entryList({QStringLiteral("*.360")});
    }
    QString lastMessage() const {
        return env.prompts.messages().isEmpty() ? QString() : env.prompts.messages().last();
    }
};

TEST_F(Stitch, TheStripStandsEdgeToEdgeInGalleryOrder) {
    addPhotos(3);
    const auto w = open();
    EXPECT_EQ(w->windowTitle(), "Join Photos together");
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
    EXPECT_EQ(w->minimumHeight(), w->maximumHeight());
    // Three photos and the wrap box, photo 1 again.
    ASSERT_EQ(w->BoxCount(), 4);
    // Centred in the frame, wholly inside it.
    const int top = StitchLayout::kFrameMargin;
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(w->ctlImage(k)->geometry(), QRect(480 * k, top, 480, 360));
        EXPECT_EQ(rgb(w->ctlImage(k)->Picture()), original(k == 3 ? 1 : k + 1));
        EXPECT_EQ(entry(*w, k), original(k == 3 ? 1 : k + 1));
    }
    EXPECT_EQ(w->picBackground()->width(), 1920);
    EXPECT_TRUE(w->ctlScroll()->isVisible());
    EXPECT_EQ(w->SelectedIndex(), 0);
    EXPECT_EQ(w->Drag().CachedNeighbour(), -1);
    // The progress window counted every box.
    using Kind = testsupport::RecordingProgress::Kind;
    EXPECT_EQ(env.progress.messages(),
              QStringList({"Your images are being loaded into the stitching area..."}));
    EXPECT_EQ(env.progress.count(Kind::Increment), 4);
    EXPECT_EQ(env.progress.count(Kind::Finish), 1);

    // A partial tour has no wrap box.
    const auto partial = open(false);
    EXPECT_EQ(partial->BoxCount(), 3);
    EXPECT_EQ(partial->picBackground()->width(), 1440);
}

TEST_F(Stitch, TheFrameShowsTheTallestPhotoWhole) {
    // A portrait photo among landscape ones, and a strip of low photos.
    addPhoto(tourPhoto(40));
    addPhoto(tourPhoto(100, 360, 480));
    addPhoto(tourPhoto(160, 480, 270));
    const auto w = open(false);
    const int frameHeight = w->picBackground()->height();
    EXPECT_EQ(frameHeight, 480 + 2 * StitchLayout::kFrameMargin);
    for (int k = 0; k < w->BoxCount(); ++k) {
        SCOPED_TRACE(k);
        const QRect r = w->ctlImage(k)->geometry();
        EXPECT_EQ(r.top(), (frameHeight - r.height()) / 2);
        EXPECT_GE(r.top(), 0);
        EXPECT_LT(r.bottom(), frameHeight);
    }
    EXPECT_EQ(w->ctlScroll()->y(), w->picBackground()->geometry().bottom() + 1);
}

// Row y of a row-coded picture: red steps by 3 from row to row, green counts the red's wraps.
QRgb rowCode(int y, int blue) {
    return qRgb((3 * y) & 0xFF, 40 + (3 * y >> 8) * 50, blue);
}

// A panorama 360 high whose rows are coded, so a row lost or shifted shows; blue grows along
// the panorama, so its slices differ.
QImage rowCodedPanorama(int width) {
    QImage img(width, 360, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < width; ++x)
            img.setPixel(x, y, rowCode(y, x * 255 / width));
    return img;
}

// The pixel carries row y's code, but for the rounding of a blend (a neighbouring row's code
// lies 3 levels away).
bool hasRowCode(QRgb pixel, int y) {
    const QRgb code = rowCode(y, 0);
    return std::abs(qRed(pixel) - qRed(code)) <= 1 && std::abs(qGreen(pixel) - qGreen(code)) <= 1;
}

TEST_F(Stitch, ATourOfPhotosDraggedOnlySidewaysKeepsEveryRow) {
    // Five slices of one panorama, each overlapping the next by 160 columns; photo 1 again at
    // the end closes the circle.
    const int overlap = 160, step = 480 - overlap;
    const QImage panorama = rowCodedPanorama(step * 4 + 480);
    for (int k = 0; k < 5; ++k)
        addPhoto(panorama.copy(step * k, 0, 480, 360), true);
    const auto w = open();
    for (int k = 1; k < w->BoxCount(); ++k) {
        QWidget* box = w->ctlImage(k);
        QTest::mousePress(box, Qt::LeftButton, {}, {240, 180});
        QTest::mouseMove(box, {240 - overlap, 180});
        QTest::mouseRelease(box, Qt::LeftButton, {}, {240, 180});
    }
    for (int k = 0; k < w->BoxCount(); ++k) {
        SCOPED_TRACE(k);
        const QRect r = w->ctlImage(k)->geometry();
        EXPECT_EQ(r.x(), step * k);
        EXPECT_GE(r.top(), 0);
        EXPECT_LT(r.bottom(), w->picBackground()->height());
    }

    w->ToolButton(1)->trigger();
    ASSERT_FALSE(gallery.Source().isEmpty()) << lastMessage().toStdString();
    const QImage tour = testsupport::readTour(gallery.Source(), kPhrase);
    ASSERT_EQ(tour.size(), QSize(5 * step, 360));
    int wrong = 0;
    for (int y = 0; y < tour.height(); ++y)
        for (int x = 0; x < tour.width(); ++x)
            wrong += !hasRowCode(tour.pixel(x, y), y);
    EXPECT_EQ(wrong, 0);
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
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.index);
        ASSERT_NE(w->ToolButton(b.index), nullptr);
        EXPECT_EQ(w->ToolButton(b.index)->text(), b.caption);
        EXPECT_EQ(w->ToolButton(b.index)->toolTip(), b.toolTip);
        EXPECT_FALSE(w->ToolButton(b.index)->icon().isNull());
    }
    for (int separator : {3, 9, 12}) {
        EXPECT_TRUE(w->ToolButton(separator)->isSeparator());
        EXPECT_TRUE(StitchToolbarPicture(separator, 24).isNull());
    }
    EXPECT_EQ(w->ToolButton(16), nullptr);
}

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

TEST_F(Stitch, CommandsActOnTheSelectedBoxAndBox0BeforeAnyPress) {
    addPhotos(2);
    const auto w = open();
    // The imaging object's progress shows in the status bar while it works, and clears at 100.
    QString during;
    QTimer::singleShot(0, w.get(), [&] { during = w->StatusText(); });
    w->ToolButton(4)->trigger();
    EXPECT_EQ(during, "Processing Adjusting brightness and contrast: 0%");
    EXPECT_EQ(w->StatusText(), "");
    const QImage brighter = entry(*w, 0);
    EXPECT_EQ(qRed(brighter.pixel(0, 0)), qRed(original(1).pixel(0, 0)) + 16);
    EXPECT_EQ(rgb(w->ctlImage(0)->Picture()), brighter);
    EXPECT_EQ(entry(*w, 1), original(2));

    // A drag copies the neighbour; every command makes the next drag copy it afresh.
    drag(*w, 1, {240, 180}, {200, 180});
    ASSERT_EQ(w->Drag().CachedNeighbour(), 0);
    w->ToolButton(6)->trigger();
    EXPECT_EQ(w->Drag().CachedNeighbour(), -1);
    EXPECT_EQ(entry(*w, 1), rgb(w->ctlImage(1)->Picture())); // the blend is gone
    EXPECT_EQ(entry(*w, 0), brighter);
}

TEST_F(Stitch, RotationAndRestore) {
    addPhotos(3);
    const auto w = open();
    const QRect next = w->ctlImage(2)->geometry();
    drag(*w, 1, {240, 180}, {240, 180}); // a click selects
    w->ToolButton(10)->trigger();
    // A quarter turn to the left: the top-right corner comes to the top-left.
    EXPECT_EQ(w->ctlImage(1)->size(), QSize(360, 480));
    EXPECT_EQ(entry(*w, 1).pixel(0, 0), original(2).pixel(479, 0));
    EXPECT_EQ(w->ctlImage(2)->geometry(), next);
    w->ToolButton(10)->trigger();
    w->ToolButton(4)->trigger();
    w->ToolButton(13)->trigger();
    EXPECT_EQ(entry(*w, 1), original(2));
    EXPECT_EQ(rgb(w->ctlImage(1)->Picture()), original(2));
    w->ToolButton(11)->trigger();
    EXPECT_EQ(entry(*w, 1).pixel(0, 0), original(2).pixel(0, 359));

    // The wrap box restores photo 1.
    drag(*w, 3, {240, 180}, {240, 180});
    w->ToolButton(7)->trigger();
    ASSERT_NE(entry(*w, 3), original(1));
    w->ToolButton(13)->trigger();
    EXPECT_EQ(entry(*w, 3), original(1));
    EXPECT_EQ(w->ImageList().ListCount(), 4);

    // The last box of a partial tour restores the last photo.
    const auto partial = open(false);
    drag(*partial, 2, {240, 180}, {240, 180});
    partial->ToolButton(5)->trigger();
    partial->ToolButton(13)->trigger();
    EXPECT_EQ(entry(*partial, 2), original(3));
}

TEST_F(Stitch, CancelAsksAndWritesNothing) {
    addPhotos(2);
    const auto w = open();
    drag(*w, 1, {240, 180}, {140, 180});
    w->ToolButton(4)->trigger();
    env.prompts.answer(Answer::No);
    w->ToolButton(2)->trigger();
    ASSERT_EQ(env.prompts.shown().size(), 1u);
    const platform::Message& m = env.prompts.shown()[0].message;
    EXPECT_EQ(m.text, "Cancel your changes?");
    EXPECT_EQ(m.title, "Pelorix Roamcraft");
    EXPECT_EQ(m.buttons, platform::Buttons::YesNo);
    EXPECT_EQ(m.defaultButton, Answer::No);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->InUse());
    // Escape, like the window manager's close, asks the same question.
    env.prompts.answer(Answer::No);
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_EQ(env.prompts.messages(),
              QStringList({"Cancel your changes?", "Cancel your changes?"}));
    EXPECT_TRUE(w->isVisible());

    gallery.Source(QStringLiteral("/earlier/tour.360"));
    const QStringList tours = tourFiles();
    env.prompts.answer(Answer::Yes);
    w->ToolButton(2)->trigger();
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->InUse());
    EXPECT_EQ(gallery.Source(), "/earlier/tour.360");
    EXPECT_EQ(tourFiles(), tours);
}

TEST_F(Stitch, FinishWritesTheComposedPanoramaAsATourFile) {
    addPhotos(3);
    const auto w = open();
    drag(*w, 1, {240, 180}, {120, 172});
    drag(*w, 2, {240, 180}, {140, 183});
    drag(*w, 3, {240, 180}, {150, 180});
    const QImage expected = composed(*w);

    w->ToolButton(1)->trigger();
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->InUse());
    EXPECT_EQ(w->StatusText(), "Done.");
    const QString source = gallery.Source();
    EXPECT_TRUE(source.startsWith(platform::TempFiles::folder() + "/"));
    EXPECT_TRUE(source.endsWith(".360"));
    EXPECT_FALSE(gallery.Uploaded());
    EXPECT_EQ(testsupport::readTour(source, kPhrase), expected);
    // A full turn: from box 0's left edge to the wrap box's, levelled by the wrap box's 8 rows.
    EXPECT_EQ(expected.width(), 3 * 480 - 120 - 100 - 90);
    EXPECT_TRUE(env.prompts.shown().empty());
}

TEST_F(Stitch, PreviewThenFinishWritesWhatFinishAloneWrites) {
    addPhotos(2);
    const auto w = open();
    drag(*w, 1, {240, 180}, {100, 180});
    const QImage expected = composed(*w);
    const QStringList tours = tourFiles();

    // While the composition runs, nothing else starts: no command, no drag.
    const QPoint at = w->ctlImage(1)->pos();
    bool toolBarEnabled = true;
    previewer.during = [&] {
        toolBarEnabled = w->ctlToolbar()->isEnabled();
        w->ToolButton(2)->trigger();
        QTest::mousePress(w->ctlImage(1), Qt::LeftButton, {}, {100, 100});
        QTest::mouseMove(w->ctlImage(1), {50, 100});
        QTest::mouseRelease(w->ctlImage(1), Qt::LeftButton, {}, {50, 100});
        // Nor does a press held until the composition has ended.
        QTest::mousePress(w->ctlImage(1), Qt::LeftButton, {}, {100, 100});
    };
    w->ToolButton(14)->trigger();
    QTest::mouseMove(w->ctlImage(1), {50, 100});
    QTest::mouseRelease(w->ctlImage(1), Qt::LeftButton, {}, {50, 100});
    EXPECT_FALSE(toolBarEnabled);
    EXPECT_EQ(w->ctlImage(1)->pos(), at);
    ASSERT_EQ(previewer.pictures.size(), 1u);
    EXPECT_EQ(rgb(previewer.pictures[0]), expected);
    EXPECT_EQ(previewer.degrees, std::vector<int>{360});
    ASSERT_EQ(env.prompts.shown().size(), 1u);
    const platform::Message& m = env.prompts.shown()[0].message;
    EXPECT_EQ(m.text, "If you are happy with your preview, click the 'Finish' button.");
    EXPECT_EQ(m.icon, platform::Icon::Information);
    EXPECT_EQ(m.title, "Pelorix Roamcraft");
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->ctlToolbar()->isEnabled());
    EXPECT_TRUE(gallery.Source().isEmpty());
    EXPECT_EQ(tourFiles(), tours);

    w->ToolButton(1)->trigger();
    EXPECT_EQ(testsupport::readTour(gallery.Source(), kPhrase), expected);
}

TEST_F(Stitch, AfterAPreviewTheStatusBarSaysWhatItSaidBefore) {
    enum class Path { Shown, DemoFails, NoTour };
    const struct {
        const char* what;
        Path path;
    } cases[] = {
        {"the demo shown and closed", Path::Shown},
        {"the demo window failing", Path::DemoFails},
        {"a tour that cannot be composed", Path::NoTour},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TourFixture f;
        f.addPhotos(2);
        const auto w = f.open();
        if (c.path == Path::NoTour)
            drag(*w, 1, {240, 180}, {240, 180 + 400});
        auto* text = w->StatusBar()->findChild<QLabel*>();
        ASSERT_NE(text, nullptr);
        text->setText(QStringLiteral("Box 2 lined up."));
        QString during;
        f.previewer.during = [&] {
            during = w->StatusText();
            if (c.path == Path::DemoFails)
                throw platform::Error(QStringLiteral("frmHelp"),
                                      QStringLiteral("The demo page cannot be shown."));
        };
        w->ToolButton(14)->trigger();
        EXPECT_EQ(during, c.path == Path::NoTour ? "" : "Launching Demo Tour...");
        EXPECT_EQ(w->StatusText(), "Box 2 lined up.");
        EXPECT_TRUE(w->ctlToolbar()->isEnabled());
        const QString shown = f.env.prompts.messages().value(0);
        EXPECT_EQ(shown.contains("Stitch: make360"), c.path != Path::Shown) << shown.toStdString();
    }
}

TEST_F(Stitch, PreviewWithoutADemoWindowShowsItsMessage) {
    addPhotos(1);
    gallery.InComplete(false);
    frmStitch w(env.services, host, nullptr);
    ASSERT_TRUE(w.Form_Load());
    w.Gallery(gallery);
    w.LoadImages();
    w.ToolButton(14)->trigger();
    EXPECT_EQ(lastMessage(), "If you are happy with your preview, click the 'Finish' button.");
}

TEST_F(Stitch, AFinishThatWritesNoTourKeepsTheWindowAndItsArrangement) {
    addPhotos(2);
    const auto w = open();
    drag(*w, 1, {240, 180}, {140, 180});
    const QRect arranged = w->ctlImage(1)->geometry();
    gallery.Source(QStringLiteral("/earlier/tour.360"));
    const QStringList tours = tourFiles();

    // The tour file cannot be made: a plain file stands where the temporary folder was.
    const QString folder = platform::TempFiles::folder();
    ASSERT_TRUE(QDir().rename(folder, folder + ".away"));
    {
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    w->ToolButton(1)->trigger();
    QFile::remove(folder);
    ASSERT_TRUE(QDir().rename(folder + ".away", folder));
    ASSERT_EQ(env.prompts.shown().size(), 1u);
    const platform::Message& m = env.prompts.shown()[0].message;
    EXPECT_TRUE(m.text.contains("Stitch: make360")) << m.text.toStdString();
    EXPECT_EQ(m.icon, platform::Icon::Critical);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->InUse());
    EXPECT_NE(w->StatusText(), "Done.");
    EXPECT_TRUE(w->ctlToolbar()->isEnabled());
    EXPECT_EQ(w->ctlImage(1)->geometry(), arranged);
    EXPECT_EQ(gallery.Source(), "/earlier/tour.360");

    // A band of no rows: box 1 dragged wholly below box 0.
    drag(*w, 1, {240, 180}, {240, 180 + 400});
    w->ToolButton(1)->trigger();
    EXPECT_TRUE(lastMessage().contains("no rows in common")) << lastMessage().toStdString();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(tourFiles(), tours);

    // Cancel is still the way out.
    env.prompts.answer(Answer::Yes);
    w->ToolButton(2)->trigger();
    EXPECT_FALSE(w->isVisible());
}

TEST_F(Stitch, TipsOpensTheJoinersHelpTopic) {
    addPhotos(1);
    const auto w = open();
    w->ToolButton(15)->trigger();
    ASSERT_EQ(env.prompts.shown().size(), 1u);
    EXPECT_EQ(env.prompts.shown()[0].message.text, "Unable to display Help Contents.");
    EXPECT_EQ(env.prompts.shown()[0].message.title, "Join Photos together");
    EXPECT_EQ(env.prompts.shown()[0].message.icon, platform::Icon::Information);

    host.helpFile = QStringLiteral("/opt/roamcraft/Roamcraft.hlp");
    w->ToolButton(15)->trigger();
    ASSERT_EQ(host.help.calls().size(), 1u);
    EXPECT_EQ(host.help.calls()[0].helpFile, host.helpFile);
    EXPECT_EQ(host.help.calls()[0].topic, 1014);

    host.help.failNext(QStringLiteral("The help page is missing."));
    w->ToolButton(15)->trigger();
    EXPECT_EQ(lastMessage(), "The help page is missing.");
    EXPECT_EQ(env.prompts.shown().back().message.title, "Pelorix Roamcraft");
}

TEST_F(Stitch, TheMarkerBlinksOnTheSelectedBox) {
    addPhotos(2);
    const auto w = open();
    frmStitchBox& first = *w->ctlImage(0);
    QTRY_VERIFY(first.MarkerShown());
    const QColor colour = first.DrawingColour();
    QTRY_VERIFY(first.DrawingColour() != colour);
    EXPECT_TRUE(colour == QColor(Qt::white) || colour == QColor(Qt::red));

    const QImage shown = first.grab().toImage();
    EXPECT_EQ(shown.pixelColor(1, 5), first.DrawingColour());
    EXPECT_EQ(shown.pixelColor(478, 354), first.DrawingColour());

    // A photo dragged up past the frame's top: the corners are those of the part that the frame
    // shows.
    frmStitchBox& second = *w->ctlImage(1);
    drag(*w, 1, {240, 180}, {240, 140});
    EXPECT_FALSE(first.MarkerShown());
    QTRY_VERIFY(second.MarkerShown());
    EXPECT_FALSE(first.MarkerShown());
    ASSERT_LT(second.y(), 0);
    const QImage cut = second.grab().toImage();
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
    scroll.setValue(100);
    EXPECT_EQ(w->picBackground()->x() + w->picBackground()->width(), scroll.width());
    scroll.setValue(50);
    EXPECT_NEAR(w->picBackground()->x(), -(w->picBackground()->width() - scroll.width()) / 2, 1);
    scroll.setValue(0);
    EXPECT_EQ(w->picBackground()->x(), 0);
}

} // namespace
