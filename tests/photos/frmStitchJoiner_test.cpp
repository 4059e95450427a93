/*
 * Tests frmStitchJoiner::StitchImages on the fixture's gallery. Each test's `stitch` helper queues
 * a zero-delay timer that can only fire once StitchImages has shown its window and is running an
 * event loop. The timer's lambda checks the shown window and runs the test's action on it. If the
 * window is still open afterwards, the helper cancels it. The tests cover a second join while one
 * is open being refused, the optimiser step that PreProcess turns on, modality under a disabled
 * owner, and a photo that cannot be read stopping the load.
 */
#include "frmStitchFixtures.h"
#include "photos/frmStitchJoiner.h"

#include <QAction>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>

using namespace stitchtest;
using platform::Answer;
using Kind = testsupport::RecordingProgress::Kind;

namespace {

// A test fixture that also inherits TourFixture, so it has the gallery, host, previewer and
// recording environment.
class Joining : public ::testing::Test, protected TourFixture {
protected:
    // Runs StitchImages; `act` runs once the joiner window is shown, and the window is
    // cancelled afterwards if `act` left it open.
    bool stitch(const std::function<void(frmStitch&)>& act) {
        // A zero delay still waits for an event loop, so the lambda runs inside StitchImages while
        // its window is up, not before the call.
        QTimer::singleShot(0, [&] {
            frmStitch* w = joiner.Window();
            ASSERT_NE(w, nullptr);
            EXPECT_TRUE(w->isVisible());
            act(*w);
            // Answering Yes before triggering Cancel (tool button 2) confirms the "Cancel your
            // changes?" prompt without blocking the test.
            if (joiner.Window() && joiner.Window()->isVisible()) {
                env.prompts.answer(Answer::Yes);
                joiner.Window()->ToolButton(2)->trigger();
            }
        });
        return joiner.StitchImages(gallery);
    }

    // Base classes are built before members, so the TourFixture parts passed here already exist.
    frmStitchJoiner joiner{env.services, host, &previewer};
};

TEST_F(Joining, OneJoinAtATimeAndTheResultIsFalse) {
    addPhotos(2);
    bool second = true;
    QString source;
    EXPECT_FALSE(stitch([&](frmStitch& w) {
        EXPECT_EQ(w.windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(w.BoxCount(), 3);
        // A nested call while the first window is open must return false and show one critical
        // message.
        second = joiner.StitchImages(gallery);
        // Tool button 1 is Finish; it closes and destroys the window, so the gallery's source is
        // read straight afterwards.
        w.ToolButton(1)->trigger();
        source = gallery.Source();
    }));
    EXPECT_FALSE(second);
    ASSERT_EQ(env.prompts.shown().size(), 1u);
    const platform::Message& m = env.prompts.shown()[0].message;
    EXPECT_EQ(m.text, "Sorry, the Stitching area is already being used, please finish stitching "
                      "images and try again.");
    EXPECT_EQ(m.icon, platform::Icon::Critical);
    EXPECT_EQ(m.title, "Pelorix Roamcraft");
    // Finish closed the window, which is gone; the next join starts afresh.
    EXPECT_TRUE(source.endsWith(".360"));
    EXPECT_EQ(joiner.Window(), nullptr);
    // Without PreProcess the optimiser and its progress window are skipped.
    EXPECT_EQ(env.progress.messages(),
              QStringList({"Your images are being loaded into the stitching area..."}));

    // Clearing the prompts makes the cancel confirmation the only message that the second join
    // records.
    env.prompts.clear();
    EXPECT_FALSE(stitch([](frmStitch& w) { EXPECT_TRUE(w.InUse()); }));
    EXPECT_EQ(env.prompts.messages(), QStringList({"Cancel your changes?"}));
}

TEST_F(Joining, PhotosArePreparedFirstWhenTheGalleryAsks) {
    addPhotos(2);
    gallery.PreProcess(true);
    // No optimiser is set: each photo reports it and is joined as it is.
    EXPECT_FALSE(stitch([](frmStitch& w) { EXPECT_EQ(w.BoxCount(), 3); }));
    EXPECT_EQ(env.progress.messages(),
              QStringList({"Please wait while Pelorix Roamcraft optimises your images...",
                           "Your images are being loaded into the stitching area..."}));
    // With two photos the optimiser progress is set to the range 1..2, then gets one Increment per
    // photo, then Finish, so there are at least four calls.
    ASSERT_GE(env.progress.calls().size(), 4u);
    EXPECT_EQ(env.progress.calls()[0].minimum, 1);
    EXPECT_EQ(env.progress.calls()[0].maximum, 2);
    EXPECT_EQ(env.progress.calls()[1].kind, Kind::Increment);
    EXPECT_EQ(env.progress.calls()[2].kind, Kind::Increment);
    EXPECT_EQ(env.progress.calls()[3].kind, Kind::Finish);
    const QStringList shown = env.prompts.messages();
    // Three prompts: one PreProcess360 error for each of the two photos, plus the helper's cancel
    // confirmation.
    ASSERT_EQ(shown.size(), 3);
    EXPECT_TRUE(shown[0].contains("Image: PreProcess360"));
    EXPECT_TRUE(shown[1].contains("Image: PreProcess360"));
}

TEST_F(Joining, AWindowModalOverTheOwnerThatStaysUsableWhenTheOwnerIsDisabled) {
    addPhotos(1);
    QWidget owner;
    owner.show();
    owner.setEnabled(false);
    host.owner = &owner;
    stitch([&](frmStitch& w) {
        EXPECT_EQ(w.parentWidget(), &owner);
        EXPECT_EQ(w.windowModality(), Qt::WindowModal);
        EXPECT_TRUE(w.isEnabled());
    });
}

TEST_F(Joining, ABrokenPhotoStopsTheLoadingAndTheTourIsNotMade) {
    addPhotos(1);
    addPhoto(tourPhoto(200));
    addPhotos(1);
    // Cutting this photo file to 100 bytes makes it unreadable, so loading stops there.
    QFile::resize(gallery.Image(2)->Filename(), 100);
    stitch([&](frmStitch& w) {
        // Photo 1 stands; the loading stopped at photo 2.
        EXPECT_EQ(w.BoxCount(), 1);
        env.prompts.clear();
        // Finish shows a make360 error and leaves the window open, and the gallery's source stays
        // empty.
        w.ToolButton(1)->trigger();
        EXPECT_TRUE(w.isVisible());
        ASSERT_EQ(env.prompts.messages().size(), 1);
        EXPECT_TRUE(env.prompts.messages()[0].contains("Stitch: make360"));
    });
    EXPECT_TRUE(gallery.Source().isEmpty());
}

} // namespace
