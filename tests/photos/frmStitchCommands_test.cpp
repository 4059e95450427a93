/*
 * Tests of the joiner window's toolbar commands, each run on a gallery of photos from the shared
 * fixture. Each test opens the window, arranges its boxes with pointer drags and triggers toolbar
 * buttons by index. It then checks the list entries, the box pictures, the status bar, the prompts
 * recorded by the test environment and the tour files written to the temporary folder. Finishing
 * and previewing both compose the boxes as they stand, so several tests compare against the
 * fixture's own composition of the same boxes.
 */
#include "frmStitchFixtures.h"
#include "photos/frmStitchDrag.h"
#include "platform/Error.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QToolBar>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace stitchtest;
using platform::Answer;

namespace {

// Row y of a row-coded picture: red steps by 3 from row to row, green counts the red's wraps.
QRgb rowCode(int y, int blue) {
    // The shift binds after the multiplication, so y = 100 gives 3y = 300, red 300 & 255 = 44 and
    // green 40 + 1 * 50 = 90; the last row, 359, gives green 240, still within a byte.
    return qRgb((3 * y) & 0xFF, 40 + (3 * y >> 8) * 50, blue);
}

// A panorama 360 high whose rows are coded, so a row lost or shifted shows; blue grows along
// the panorama, so its slices differ.
QImage rowCodedPanorama(int width) {
    // The height matches the fixture's 360-row photos, so a slice can stand in for one.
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
    // Blue is ignored: it varies along x and carries no row information.
    return std::abs(qRed(pixel) - qRed(code)) <= 1 && std::abs(qGreen(pixel) - qGreen(code)) <= 1;
}

TEST_F(Stitch, ATourOfPhotosDraggedOnlySidewaysKeepsEveryRow) {
    // Five slices of one panorama, each overlapping the next by 160 columns; photo 1 again at
    // the end closes the circle.
    const int overlap = 160, step = 480 - overlap;
    // Four steps plus one full slice: 4 * 320 + 480 = 1760 columns, so the fifth slice ends at the
    // panorama's right edge.
    const QImage panorama = rowCodedPanorama(step * 4 + 480);
    for (int k = 0; k < 5; ++k)
        addPhoto(panorama.copy(step * k, 0, 480, 360), true);
    const auto w = open();
    // The moves are given within the box, which follows the pointer, so the release at the press
    // point lands where the box now is; each drag also carries every box to its right.
    for (int k = 1; k < w->BoxCount(); ++k) {
        QWidget* box = w->ctlImage(k);
        QTest::mousePress(box, Qt::LeftButton, {}, {240, 180});
        QTest::mouseMove(box, {240 - overlap, 180});
        QTest::mouseRelease(box, Qt::LeftButton, {}, {240, 180});
    }
    for (int k = 0; k < w->BoxCount(); ++k) {
        SCOPED_TRACE(k);
        const QRect r = w->ctlImage(k)->geometry();
        // Boxes start edge to edge at 480 * k and each of the first k drags moves box k 160 left,
        // giving 480k - 160k = 320k.
        EXPECT_EQ(r.x(), step * k);
        EXPECT_GE(r.top(), 0);
        EXPECT_LT(r.bottom(), w->picBackground()->height());
    }

    w->ToolButton(1)->trigger();
    // An empty source means the tour was not written; the last prompt explains why.
    ASSERT_FALSE(gallery.Source().isEmpty()) << lastMessage().toStdString();
    const QImage tour = testsupport::readTour(gallery.Source(), kPhrase);
    // The turn runs from box 0's left edge to the wrap box's at 5 * 320 = 1600, and with no
    // vertical drag all 360 rows are shared.
    ASSERT_EQ(tour.size(), QSize(5 * step, 360));
    int wrong = 0;
    for (int y = 0; y < tour.height(); ++y)
        for (int x = 0; x < tour.width(); ++x)
            wrong += !hasRowCode(tour.pixel(x, y), y);
    EXPECT_EQ(wrong, 0);
}

TEST_F(Stitch, CommandsActOnTheSelectedBoxAndBox0BeforeAnyPress) {
    addPhotos(2);
    const auto w = open();
    // The imaging object's progress shows in the status bar while it works, and clears at 100.
    QString during;
    // The timer fires only when the command lets the event loop run, so it captures the status
    // text partway through.
    QTimer::singleShot(0, w.get(), [&] { during = w->StatusText(); });
    w->ToolButton(4)->trigger();
    EXPECT_EQ(during, "Processing Adjusting brightness and contrast: 0%");
    EXPECT_EQ(w->StatusText(), "");
    // With no box pressed, the command applies to box 0, whose list entry is photo 1.
    const QImage brighter = entry(*w, 0);
    EXPECT_EQ(qRed(brighter.pixel(0, 0)), qRed(original(1).pixel(0, 0)) + 16);
    EXPECT_EQ(rgb(w->ctlImage(0)->Picture()), brighter);
    EXPECT_EQ(entry(*w, 1), original(2));

    // A drag copies the neighbour; every command makes the next drag copy it afresh.
    drag(*w, 1, {240, 180}, {200, 180});
    ASSERT_EQ(w->Drag().CachedNeighbour(), 0);
    w->ToolButton(6)->trigger();
    EXPECT_EQ(w->Drag().CachedNeighbour(), -1);
    // The box picture showed box 0's strip blended in; after the command it again matches its
    // plain list entry.
    EXPECT_EQ(entry(*w, 1), rgb(w->ctlImage(1)->Picture())); // the blend is gone
    EXPECT_EQ(entry(*w, 0), brighter);
}

TEST_F(Stitch, RotationAndRestore) {
    addPhotos(3);
    const auto w = open();
    const QRect next = w->ctlImage(2)->geometry();
    // Pressing and releasing at one point moves nothing but selects box 1.
    drag(*w, 1, {240, 180}, {240, 180}); // a click selects
    w->ToolButton(10)->trigger();
    // A quarter turn to the left: the top-right corner comes to the top-left.
    EXPECT_EQ(w->ctlImage(1)->size(), QSize(360, 480));
    EXPECT_EQ(entry(*w, 1).pixel(0, 0), original(2).pixel(479, 0));
    // The turn changes box 1's size but leaves the next box where it was.
    EXPECT_EQ(w->ctlImage(2)->geometry(), next);
    // A second turn and a brightness change are stacked before button 13, so the restore must undo
    // several edits at once.
    w->ToolButton(10)->trigger();
    w->ToolButton(4)->trigger();
    w->ToolButton(13)->trigger();
    EXPECT_EQ(entry(*w, 1), original(2));
    EXPECT_EQ(rgb(w->ctlImage(1)->Picture()), original(2));
    w->ToolButton(11)->trigger();
    // A quarter turn the other way brings the bottom-left corner, (0, 359), to the top-left.
    EXPECT_EQ(entry(*w, 1).pixel(0, 0), original(2).pixel(0, 359));

    // The wrap box restores photo 1.
    drag(*w, 3, {240, 180}, {240, 180});
    w->ToolButton(7)->trigger();
    ASSERT_NE(entry(*w, 3), original(1));
    w->ToolButton(13)->trigger();
    EXPECT_EQ(entry(*w, 3), original(1));
    // The restore replaces the wrap box's entry in place rather than adding one.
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
    // A drag and a brightness change give the cancel something to discard.
    w->ToolButton(4)->trigger();
    // Answers are queued before the command that prompts, because the prompt is shown
    // synchronously.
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

    // A source from an earlier tour must survive a cancel untouched.
    gallery.Source(QStringLiteral("/earlier/tour.360"));
    // Snapshot of the tour files, so a stray write by the cancel would show.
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
    // Composed before finishing, from the boxes' places and pictures as they stand.
    const QImage expected = composed(*w);

    w->ToolButton(1)->trigger();
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->InUse());
    EXPECT_EQ(w->StatusText(), "Done.");
    const QString source = gallery.Source();
    // The tour is written to the program's temporary folder and only set as the source, not
    // uploaded.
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
        // Cancel is tried while disabled: the single prompt checked below shows it asked nothing.
        w->ToolButton(2)->trigger();
        QTest::mousePress(w->ctlImage(1), Qt::LeftButton, {}, {100, 100});
        QTest::mouseMove(w->ctlImage(1), {50, 100});
        QTest::mouseRelease(w->ctlImage(1), Qt::LeftButton, {}, {50, 100});
        // Nor does a press held until the composition has ended.
        QTest::mousePress(w->ctlImage(1), Qt::LeftButton, {}, {100, 100});
    };
    // Button 14 previews; the press made in `during` is only moved and released here, after the
    // composition has ended.
    w->ToolButton(14)->trigger();
    QTest::mouseMove(w->ctlImage(1), {50, 100});
    QTest::mouseRelease(w->ctlImage(1), Qt::LeftButton, {}, {50, 100});
    EXPECT_FALSE(toolBarEnabled);
    EXPECT_EQ(w->ctlImage(1)->pos(), at);
    ASSERT_EQ(previewer.pictures.size(), 1u);
    EXPECT_EQ(rgb(previewer.pictures[0]), expected);
    // The previewer receives the gallery's 360 degrees set by the fixture.
    EXPECT_EQ(previewer.degrees, std::vector<int>{360});
    ASSERT_EQ(env.prompts.shown().size(), 1u);
    const platform::Message& m = env.prompts.shown()[0].message;
    EXPECT_EQ(m.text, "If you are happy with your preview, click the 'Finish' button.");
    EXPECT_EQ(m.icon, platform::Icon::Information);
    EXPECT_EQ(m.title, "Pelorix Roamcraft");
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->ctlToolbar()->isEnabled());
    // A preview writes no tour and sets no source.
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
        // A fresh fixture per case, so prompts and status from one case cannot leak into the next.
        TourFixture f;
        f.addPhotos(2);
        const auto w = f.open();
        if (c.path == Path::NoTour)
            drag(*w, 1, {240, 180}, {240, 180 + 400});
        auto* text = w->StatusBar()->findChild<QLabel*>();
        ASSERT_NE(text, nullptr);
        // A known status text, to check that the preview's own status is replaced by it again
        // afterwards.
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
        // The failing paths report an error naming the operation; the shown path gives only the
        // information message.
        EXPECT_EQ(shown.contains("Stitch: make360"), c.path != Path::Shown) << shown.toStdString();
    }
}

TEST_F(Stitch, PreviewWithoutADemoWindowShowsItsMessage) {
    addPhotos(1);
    gallery.InComplete(false);
    // No previewer is given and the window is never shown, yet the preview still ends with its
    // message.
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
    // Renamed, not deleted, so the real folder can be put back right after the command.
    ASSERT_TRUE(QDir().rename(folder, folder + ".away"));
    {
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    w->ToolButton(1)->trigger();
    // The folder is restored before any assertion can stop the test, so later tests find it.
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
    // A failed finish keeps the earlier source.
    EXPECT_EQ(gallery.Source(), "/earlier/tour.360");

    // A band of no rows: box 1 dragged wholly below box 0.
    drag(*w, 1, {240, 180}, {240, 180 + 400});
    w->ToolButton(1)->trigger();
    // The composition's own error text reaches the user.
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
    // With no help file configured, the command reports that help cannot be shown.
    w->ToolButton(15)->trigger();
    ASSERT_EQ(env.prompts.shown().size(), 1u);
    EXPECT_EQ(env.prompts.shown()[0].message.text, "Unable to display Help Contents.");
    EXPECT_EQ(env.prompts.shown()[0].message.title, "Join Photos together");
    EXPECT_EQ(env.prompts.shown()[0].message.icon, platform::Icon::Information);

    host.helpFile = QStringLiteral("/opt/roamcraft/Roamcraft.hlp");
    w->ToolButton(15)->trigger();
    ASSERT_EQ(host.help.calls().size(), 1u);
    EXPECT_EQ(host.help.calls()[0].helpFile, host.helpFile);
    // The topic number is passed to the help host exactly as given.
    EXPECT_EQ(host.help.calls()[0].topic, 1014);

    // A failure from the help host is shown with its own text under the program's title.
    host.help.failNext(QStringLiteral("The help page is missing."));
    w->ToolButton(15)->trigger();
    EXPECT_EQ(lastMessage(), "The help page is missing.");
    EXPECT_EQ(env.prompts.shown().back().message.title, "Pelorix Roamcraft");
}

} // namespace
