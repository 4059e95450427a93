#include "model/frmPleaseWait.h"
#include "platform/Error.h"
#include "platform/Prompts.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct PleaseWait : ::testing::Test {
    platform::ScriptedPrompts prompts;
    frmPleaseWait form{prompts};

    bool barShown() const { return !form.ctlProgress()->isHidden(); }
};

const QString kNotSetUp = QStringLiteral("You must setup the form first");

} // namespace

TEST_F(PleaseWait, IsASmallTopmostToolWindowWithoutTitleBar) {
    EXPECT_EQ(form.size(), QSize(361, 36));
    const Qt::WindowFlags flags = form.windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(form.palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(form.lblImageName()->geometry(), QRect(8, 0, 345, 17));
    EXPECT_EQ(form.ctlProgress()->geometry(), QRect(8, 16, 345, 17));
    EXPECT_FALSE(form.isVisible());

    form.Setup(0, 4, QStringLiteral("Building"));
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.isModal());
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(PleaseWait, SetupGivesTwoStepsOfSlackAndIncrementSteps) {
    form.Setup(0, 4, QStringLiteral("Resizing photos"));
    EXPECT_EQ(form.ctlProgress()->minimum(), 0);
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
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(PleaseWait, SetupAgainResetsRangeValueMessageAndBar) {
    form.Setup(0, 4, QStringLiteral("First"));
    form.Increment();
    form.Increment();
    form.Update(QString(), false);
    form.Setup(1, 10, QStringLiteral("Second"));
    EXPECT_EQ(form.ctlProgress()->minimum(), 1);
    EXPECT_EQ(form.ctlProgress()->maximum(), 12);
    EXPECT_EQ(form.ctlProgress()->value(), 1);
    EXPECT_EQ(form.lblImageName()->text(), QStringLiteral("Second"));
    EXPECT_TRUE(barShown());
    EXPECT_TRUE(form.isVisible());
}

TEST_F(PleaseWait, UpdateWithAnEmptyMessageKeepsItAndStillSetsTheBar) {
    form.Setup(0, 3, QStringLiteral("Loading photos"));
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
    form.Increment();
    form.Setup(0, 4, QStringLiteral("Working"));
    form.Increment();
    form.Finish();
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.IsSetup());
    form.Increment();
    form.Update(QStringLiteral("Other"), false);

    ASSERT_EQ(prompts.shown().size(), 3u);
    for (const auto& shown : prompts.shown()) {
        EXPECT_EQ(shown.message.text, kNotSetUp);
        EXPECT_EQ(shown.message.title, QStringLiteral("Pelorix Roamcraft"));
        EXPECT_EQ(shown.message.icon, platform::Icon::None);
        EXPECT_EQ(shown.message.buttons, platform::Buttons::Ok);
    }
    EXPECT_EQ(form.ctlProgress()->value(), 1);
    EXPECT_EQ(form.lblImageName()->text(), QStringLiteral("Working"));
    EXPECT_TRUE(barShown());
    EXPECT_FALSE(form.isVisible());
}

TEST_F(PleaseWait, IncrementAndUpdateLetPendingEventsRunButSetupAndFinishDoNot) {
    int ran = 0;
    const auto post = [&] { QTimer::singleShot(0, [&] { ++ran; }); };
    post();
    form.Setup(0, 4, QStringLiteral("Working"));
    EXPECT_EQ(ran, 0);
    form.Increment();
    EXPECT_EQ(ran, 1);
    post();
    form.Update(QStringLiteral("More"), true);
    EXPECT_EQ(ran, 2);
    post();
    form.Finish();
    EXPECT_EQ(ran, 2);
    form.Increment(); // not set up: the box, and the events still run
    EXPECT_EQ(ran, 3);
}
