/*
 * Tests for the progress window. A fixture builds it over scripted prompts, which record each
 * message box instead of showing it. The tests drive Setup, Increment, Update and Finish and read
 * back the bar, the label and the window flags. Setup must come first: a step taken before it, or
 * after Finish, only raises the not-set-up box. The last test runs a whole gallery compression
 * with real prompts, checks that an error box raised mid-build is placed over this window, and
 * checks that placement goes back to the main window once the build ends.
 */
#include "model/clsWizGallery.h"
#include "model/frmPleaseWait.h"
#include "model/modRegistry.h"
#include "platform/Error.h"
#include "platform/Prompts.h"
#include "support/Photos.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh form whose boxes go to the scripted prompts, so prompts.shown() lists
// exactly what the form asked to show.
struct PleaseWait : ::testing::Test {
    platform::ScriptedPrompts prompts;
    frmPleaseWait form{prompts};

    // Reads isHidden rather than isVisible, because isVisible is false whenever the form itself is
    // hidden, while the bar's own hidden state survives Finish.
    bool barShown() const { return !form.ctlProgress()->isHidden(); }
};

// Text of the box that Increment and Update raise when the form is not set up.
const QString kNotSetUp = QStringLiteral("You must setup the form first");

} // namespace

TEST_F(PleaseWait, IsASmallTopmostToolWindowWithoutTitleBar) {
    // Label and bar are stacked: the label starts at y 0 and the bar at y 16, both 345 wide with 8
    // pixels of margin on each side, so 8 + 345 + 8 = 361.
    EXPECT_EQ(form.size(), QSize(361, 36));
    const Qt::WindowFlags flags = form.windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(form.palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(form.lblImageName()->geometry(), QRect(8, 0, 345, 17));
    EXPECT_EQ(form.ctlProgress()->geometry(), QRect(8, 16, 345, 17));
    EXPECT_FALSE(form.isVisible());

    // Only Setup shows the form, and it shows it non-modal with the stay-on-top flag added.
    form.Setup(0, 4, QStringLiteral("Building"));
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.isModal());
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(PleaseWait, SetupGivesTwoStepsOfSlackAndIncrementSteps) {
    form.Setup(0, 4, QStringLiteral("Resizing photos"));
    EXPECT_EQ(form.ctlProgress()->minimum(), 0);
    // Setup(0, 4) gives a range of 0 to 4 + 2 = 6, so six single steps fit: five Increment calls
    // reach 5 and Increment(1) reaches 6.
    EXPECT_EQ(form.ctlProgress()->maximum(), 6);
    EXPECT_EQ(form.ctlProgress()->value(), 0);
    EXPECT_EQ(form.lblImageName()->text(), QStringLiteral("Resizing photos"));
    EXPECT_TRUE(form.IsSetup());
    for (int i = 0; i < 5; ++i)
        form.Increment();
    EXPECT_EQ(form.ctlProgress()->value(), 5);
    form.Increment(1);
    EXPECT_EQ(form.ctlProgress()->value(), 6);
    // Beyond the bar's range the step is refused and reaches the caller.
    EXPECT_THROW(form.Increment(), platform::Error);
    EXPECT_EQ(form.ctlProgress()->value(), 6);
    // An overflowing step throws instead of raising a box, so nothing is recorded.
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(PleaseWait, SetupAgainResetsRangeValueMessageAndBar) {
    form.Setup(0, 4, QStringLiteral("First"));
    form.Increment();
    form.Increment();
    // Hiding the bar here lets the test check that the second Setup shows it again.
    form.Update(QString(), false);
    form.Setup(1, 10, QStringLiteral("Second"));
    EXPECT_EQ(form.ctlProgress()->minimum(), 1);
    // The second Setup gives 1 to 10 + 2 = 12, with the value reset to the new minimum 1 rather
    // than kept at 2.
    EXPECT_EQ(form.ctlProgress()->maximum(), 12);
    EXPECT_EQ(form.ctlProgress()->value(), 1);
    EXPECT_EQ(form.lblImageName()->text(), QStringLiteral("Second"));
    EXPECT_TRUE(barShown());
    EXPECT_TRUE(form.isVisible());
}

TEST_F(PleaseWait, UpdateWithAnEmptyMessageKeepsItAndStillSetsTheBar) {
    form.Setup(0, 3, QStringLiteral("Loading photos"));
    // An empty message leaves the label as Setup set it; the second argument alone decides whether
    // the bar is shown.
    form.Update(QString(), false);
    EXPECT_EQ(form.lblImageName()->text(), QStringLiteral("Loading photos"));
    EXPECT_FALSE(barShown());
    form.Update(QString(), true);
    EXPECT_EQ(form.lblImageName()->text(), QStringLiteral("Loading photos"));
    EXPECT_TRUE(barShown());
    form.Update(QStringLiteral("Preparing"), false);
    EXPECT_EQ(form.lblImageName()->text(), QStringLiteral("Preparing"));
    EXPECT_FALSE(barShown());
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(PleaseWait, StepsBeforeSetupOrAfterFinishShowTheBoxAndChangeNothing) {
    // This step comes before Setup, so it raises the first box and changes nothing.
    form.Increment();
    form.Setup(0, 4, QStringLiteral("Working"));
    form.Increment();
    form.Finish();
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.IsSetup());
    // After Finish this step and the Update below raise the second and third box, leaving value,
    // label and bar as the single set-up step left them.
    form.Increment();
    form.Update(QStringLiteral("Other"), false);

    // There are three boxes, one from before Setup and two from after Finish, each with no icon
    // and only an OK button.
    ASSERT_EQ(prompts.shown().size(), 3u);
    for (const auto& shown : prompts.shown()) {
        EXPECT_EQ(shown.message.text, kNotSetUp);
        EXPECT_EQ(shown.message.title, QStringLiteral("Pelorix Roamcraft"));
        EXPECT_EQ(shown.message.icon, platform::Icon::None);
        EXPECT_EQ(shown.message.buttons, platform::Buttons::Ok);
    }
    // The one step taken while the form was set up is the only change, so the value is 1.
    EXPECT_EQ(form.ctlProgress()->value(), 1);
    EXPECT_EQ(form.lblImageName()->text(), QStringLiteral("Working"));
    EXPECT_TRUE(barShown());
    EXPECT_FALSE(form.isVisible());
}

TEST_F(PleaseWait, IncrementAndUpdateLetPendingEventsRunButSetupAndFinishDoNot) {
    int ran = 0;
    // Posts a zero-delay callback, which runs only when something processes the event queue.
    const auto post = [&] { QTimer::singleShot(0, [&] { ++ran; }); };
    post();
    form.Setup(0, 4, QStringLiteral("Working"));
    // Setup does not process events, so the posted callback has not run yet.
    EXPECT_EQ(ran, 0);
    form.Increment();
    EXPECT_EQ(ran, 1);
    post();
    form.Update(QStringLiteral("More"), true);
    EXPECT_EQ(ran, 2);
    post();
    form.Finish();
    // Finish leaves the third posted callback pending; the not-set-up Increment below runs it
    // while raising its box.
    EXPECT_EQ(ran, 2);
    form.Increment(); // not set up: the box, and the events still run
    EXPECT_EQ(ran, 3);
}

TEST_F(PleaseWait, ShowsEachMessageWholeAndStaysCentred) {
    // Available geometry excludes task bars. The form must stay centred within it to two pixels of
    // Manhattan distance.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QString messages[] = {
        QStringLiteral("Building"),
        QStringLiteral("Please wait while Pelorix Roamcraft creates the import files..."),
        QStringLiteral("Please wait while Pelorix Roamcraft compresses your images..."),
        QStringLiteral("Loading /home/agent/Photos/2026/Harbour Street 12, upper floor, east "
                       "side, looking out over the water towards the old lighthouse/IMG_0001.jpg "
                       "and the photos after it, one by one, until every one is read")
            .repeated(2),
    };
    // The first, short message sets the baseline: it must not widen the form beyond 361.
    form.Setup(0, 4, messages[0]);
    EXPECT_EQ(form.width(), 361) << "a short message keeps the design's width";
    for (int i = 0; i < 4; ++i) {
        const QString& text = messages[i];
        // The first three as Setup shows them, the long one as Update changes the message.
        if (i < 3)
            form.Setup(0, 4, text);
        else
            form.Update(text, true);
        const QLabel& label = *form.lblImageName();
        // Wrapped text needs room for all its lines and must keep the form within the screen
        // width; unwrapped text must fit on a single line.
        if (label.wordWrap()) {
            EXPECT_GE(label.height(), label.heightForWidth(label.width()));
            EXPECT_LE(form.width(), screen.width());
        } else {
            EXPECT_GE(label.width(), label.fontMetrics().horizontalAdvance(text)) << i;
        }
        EXPECT_TRUE(form.rect().contains(label.geometry())) << i;
        EXPECT_TRUE(form.rect().contains(form.ctlProgress()->geometry())) << i;
        // Bar and label keep the same width, and the bar stays below the label's bottom edge
        // whatever the text.
        EXPECT_EQ(form.ctlProgress()->width(), label.width());
        EXPECT_GE(form.ctlProgress()->y(), label.geometry().bottom()) << "the bar under the text";
        EXPECT_LE((form.geometry().center() - screen.center()).manhattanLength(), 2) << i;
    }
    // Only the doubled path message is long enough to force wrapping.
    EXPECT_TRUE(form.lblImageName()->wordWrap()) << "the longest message wraps";
}

// The box for a photo that cannot be read comes up while the progress window of the build is on
// the screen. It must be above that window (which stays above all others) so that its OK
// button can be pressed: it is placed over it, as a dialog of it, and stays on top as it does.
TEST(BuildBoxes, ABoxShownDuringABuildIsAboveTheProgressWindow) {
    // The environment supplies settings, a process runner and a temporary directory for the
    // photos.
    testsupport::TestEnv env;
    QWidget mainWindow;
    mainWindow.show();
    // These are real prompts owned by the main window, so placement() can be compared with it
    // after the build.
    platform::QtPrompts prompts(&mainWindow);
    frmPleaseWait progress(prompts);
    // The progress form is handed to the services, so the build shows it and boxes can be placed
    // over it.
    platform::Services services{prompts, env.settings, env.runner, progress};
    // The build gets as far as the compressor, which here makes nothing.
    modRegistry_WriteValue(env.settings, modRegistry_PelorixKey, QStringLiteral("Program"),
                           QStringLiteral("/bin/true"), 1);
    clsWizGallery gallery(services);
    gallery.TargetSize(100);
    // A photo cut short after it was chosen.
    const QString cut =
        testsupport::writePhoto(env.dir.path(), QStringLiteral("cut.jpg"), 160, 120);
    gallery.Image(gallery.NewImage())->Filename(cut);
    // Halving the file after Filename was set leaves a photo that cannot be read, which the test
    // expects to raise the single ResizeImage error box.
    ASSERT_TRUE(QFile::resize(cut, QFileInfo(cut).size() / 2));
    gallery.Image(gallery.NewImage())
        ->Filename(testsupport::writePhoto(env.dir.path(), QStringLiteral("good.jpg"), 160, 120));

    // Records what was seen while each box was open: its text, whether the progress form was still
    // showing, its parent, its stay-on-top flag, and whether its native window is transient for
    // the progress window.
    struct Seen {
        QString text;
        bool progressShown;
        QWidget* parent;
        bool onTop;
        bool transientForProgress;
    };
    std::vector<Seen> seen;
    // The box runs its own modal loop inside Compress, so a repeating timer is the way to inspect
    // and answer it; ticks with no modal box return at once.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        const QWindow* handle = box->windowHandle();
        seen.push_back({box->text(), progress.isVisible(), box->parentWidget(),
                        box->windowFlags().testFlag(Qt::WindowStaysOnTopHint),
                        handle && handle->transientParent() == progress.windowHandle()});
        // Clicking OK ends the box's loop so that Compress can continue.
        box->button(QMessageBox::Ok)->click();
    });
    answer.start(5);
    gallery.Compress();
    answer.stop();

    // Only the cut photo fails; the good one raises nothing.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].text.contains(QStringLiteral("clsImage: ResizeImage")));
    EXPECT_TRUE(seen[0].progressShown);
    EXPECT_EQ(seen[0].parent, &progress);
    EXPECT_TRUE(seen[0].onTop);
    EXPECT_TRUE(seen[0].transientForProgress);
    EXPECT_FALSE(progress.isVisible()) << "the build closed its progress window";

    // With no build running, a box goes over the program's window as before.
    EXPECT_EQ(prompts.placement().owner, &mainWindow);
    EXPECT_FALSE(prompts.placement().onTop);
}
