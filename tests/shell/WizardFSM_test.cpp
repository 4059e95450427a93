/*
 * Drives WizardFSM step by step through a fake page, a scripted chooser, a recording joiner and a
 * compress callback, all of which append to one shared log. Scripted prompts answer and record
 * each message box. The fixture's press feeds the current state and an action to FSM and stores
 * the result, as a button's Click does. Tests then check the new state, the page and peer calls,
 * and the shown boxes. Coverage includes each page's Next, Previous, Cancel and Photos actions,
 * the six-gallery limit, the finish step, the error state zero and the placeholder filling of
 * completeString.
 */
#include "ShellFixtures.h"
#include "model/clsWizGallery.h"
#include "model/clsWizLocation.h"
#include "model/clsWizard.h"
#include "model/wizStrings.h"
#include "platform/Error.h"
#include "shell/WizardFSM.h"

#include <gtest/gtest.h>

using platform::Answer;

namespace {

// The window as the machine sees it: the two boxes' texts, and a log of what it was asked.
class FakePage : public WizardPage {
public:
    // The page holds the log by reference, so entries from the page, the chooser, the joiner and
    // the compress callback interleave in call order.
    explicit FakePage(QStringList& log)
        : log_(log) {}
    QString txtAreaTitle() const override { return area; }
    QString txtImageTitle() const override { return image; }
    void FocusAreaTitle() override { log_ << QStringLiteral("focus address"); }
    void FocusImageTitle() override { log_ << QStringLiteral("focus name"); }
    // Records the flag so that the compress callback can tell whether the window was disabled
    // while it ran.
    void SetEnabled(bool e) override {
        enabled = e;
        log_ << (e ? QStringLiteral("enabled") : QStringLiteral("disabled"));
    }
    void ShowState(int state) override { log_ << QStringLiteral("show %1").arg(state); }

    QString area;
    QString image;
    bool enabled = true;

private:
    QStringList& log_;
};

class Machine : public ::testing::Test {
protected:
    void SetUp() override {
        wizStrings_Initialise();
        // Strings are initialised before Reset so that the first state and the messages can use
        // them.
        fsm.Reset();
    }

    // A button's Click: the action goes in with the state, the result is the new state.
    int press(int action) {
        // FSM returns the next state and does not store it itself;
        // AnActionAPageNeverFeedsEndsInStateZero calls it without storing, so WizardState stays
        // put.
        fsm.WizardState = fsm.FSM(fsm.WizardState, action);
        return fsm.WizardState;
    }
    // From the address page to the first gallery's page.
    void toFirstGallery() {
        page.area = QStringLiteral("12 Smith St");
        ASSERT_EQ(press(WizardFSM::Next), WizardFSM::GalleryPage);
        clear();
    }
    // Names the current gallery, gives it photos with Next and answers the add-gallery
    // question when it comes.
    void fillGallery(const QString& name, Answer addAnother, int galType = 0) {
        page.image = name;
        // Queues one chooser reply with the given gallery type. A type of 1 routes the gallery to
        // the joiner, as ATourGoesToTheJoinerAndOnAsAfterNext shows, while 0 goes to the compress
        // callback.
        chooser.replies.push_back({true, galType, 2});
        // The queued answer is used only if the add-gallery question comes; after the sixth
        // gallery it is never asked.
        prompts.answer(addAnother);
        press(WizardFSM::Next);
    }
    void clear() {
        log.clear();
        prompts.clear();
    }
    int galleries() { return fsm.Location()->gallery(0).count(); }
    // Counts how many times a message with exactly this text was shown, for example 5 add-gallery
    // questions in AtMostSixGalleries.
    int question(const QString& text) { return static_cast<int>(prompts.messages().count(text)); }

    testsupport::TestEnv env;
    platform::ScriptedPrompts& prompts = env.prompts;
    // Declared before page, chooser, joiner and fsm because members initialise in declaration
    // order and those members bind to log and page.
    QStringList log;
    FakePage page{log};
    ScriptedChooser chooser{log};
    RecordingJoiner joiner{log};
    // The compress callback logs "compress <name>" and adds " (enabled)" only if the page was
    // enabled. The plain "compress Front" entry in NextOnAGalleryWithoutPhotosOpensTheChooser
    // therefore shows that the build ran with the window disabled.
    WizardFSM fsm{env.services, page, WizardPeers{&chooser, &joiner, [this](clsWizGallery& g) {
                                                      log << QStringLiteral("compress ") +
                                                                 g.Name() +
                                                                 (page.enabled ? " (enabled)" : "");
                                                  }}};
};

const QString kExit = QStringLiteral("Do you really want to exit the Pelorix Roamcraft Wizard?");
const QString kAddAnother = QStringLiteral("Would you like to add another gallery?");

// With nothing typed, Next stays on the address page, shows an exclamation box with OK, moves the
// focus to the address box and makes no gallery.
TEST_F(Machine, AddressPageRefusesAnEmptyAddressAndStoresWhatWasTyped) {
    EXPECT_EQ(press(WizardFSM::Next), WizardFSM::AddressPage);
    ASSERT_EQ(prompts.shown().size(), 1u);
    const platform::Message& box = prompts.shown()[0].message;
    EXPECT_EQ(box.text, "Please enter a name for this Property Address.");
    EXPECT_EQ(box.title, App_Title);
    EXPECT_EQ(box.icon, platform::Icon::Exclamation);
    EXPECT_EQ(box.buttons, platform::Buttons::Ok);
    // The page is not shown again; the focus goes to the empty box.
    EXPECT_EQ(log, QStringList({"focus address"}));
    EXPECT_EQ(galleries(), 0);

    // Cancel stores even an empty address before it asks.
    fsm.Location()->Name(QStringLiteral("typed before"));
    clear();
    prompts.answer(Answer::No);
    EXPECT_EQ(press(WizardFSM::Cancel), WizardFSM::AddressPage);
    EXPECT_EQ(fsm.Location()->Name(), "");
    ASSERT_EQ(prompts.shown().size(), 1u);
    const platform::Message& exit = prompts.shown()[0].message;
    EXPECT_EQ(exit.text, kExit);
    EXPECT_EQ(exit.title, App_Title);
    EXPECT_EQ(exit.icon, platform::Icon::None);
    EXPECT_EQ(exit.buttons, platform::Buttons::YesNo);
    EXPECT_EQ(exit.defaultButton, Answer::No);
    // A No to the exit question shows the current page again, here state 2.
    EXPECT_EQ(log, QStringList({"show 2"}));

    page.area = QStringLiteral("12 Smith St");
    // The first Next with an address makes gallery 1 and makes it current.
    EXPECT_EQ(press(WizardFSM::Next), WizardFSM::GalleryPage);
    EXPECT_EQ(fsm.Location()->Name(), "12 Smith St");
    EXPECT_EQ(galleries(), 1);
    EXPECT_EQ(fsm.CurrentGallery, 1);
}

// Yes to the exit question leaves with show 5 whichever page it was asked from; No on the gallery
// page shows state 3 again.
TEST_F(Machine, CancelAnsweredYesLeavesFromEveryPage) {
    prompts.answer(Answer::Yes);
    EXPECT_EQ(press(WizardFSM::Cancel), WizardFSM::Leave);
    EXPECT_EQ(log, QStringList({"show 5"}));

    fsm.Reset();
    toFirstGallery();
    prompts.answer(Answer::No);
    EXPECT_EQ(press(WizardFSM::Cancel), WizardFSM::GalleryPage);
    prompts.answer(Answer::Yes);
    EXPECT_EQ(press(WizardFSM::Cancel), WizardFSM::Leave);
    // No name check on Cancel, and nothing asked of the chooser.
    EXPECT_EQ(question(kExit), 2);
    EXPECT_EQ(log, QStringList({"show 3", "show 5"}));
}

TEST_F(Machine, GalleryPageRefusesAnEmptyNameOnNextOnly) {
    toFirstGallery();
    // The gallery name box is empty after toFirstGallery, so Next refuses and focuses the name
    // box.
    EXPECT_EQ(press(WizardFSM::Next), WizardFSM::GalleryPage);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].message.text, "Please enter a name for this Gallery.");
    EXPECT_EQ(prompts.shown()[0].message.icon, platform::Icon::Exclamation);
    EXPECT_EQ(log, QStringList({"focus name"}));
}

// No chooser reply is queued here, and the test treats that as the chooser being cancelled. Even
// so, the name typed before Next is stored on the gallery.
TEST_F(Machine, NextOnAGalleryWithoutPhotosOpensTheChooser) {
    toFirstGallery();
    // Cancelled: the page stays, with the name stored.
    page.image = QStringLiteral("Front");
    EXPECT_EQ(press(WizardFSM::Next), WizardFSM::GalleryPage);
    EXPECT_EQ(log, QStringList({"chooser Front", "show 3"}));
    EXPECT_EQ(fsm.Gallery()->Name(), "Front");
    EXPECT_TRUE(prompts.shown().empty());

    // OK on a zoom gallery: it builds with the wizard window disabled, then the question.
    clear();
    chooser.replies.push_back({true, 0, 3});
    prompts.answer(Answer::No);
    // The order is chooser, window disabled, build, window enabled, then the add-gallery question
    // asked with No as the default. No moves to the finish page, state 4.
    EXPECT_EQ(press(WizardFSM::Next), WizardFSM::FinishPage);
    EXPECT_EQ(log,
              QStringList({"chooser Front", "disabled", "compress Front", "enabled", "show 4"}));
    EXPECT_EQ(prompts.messages(), QStringList({kAddAnother}));
    EXPECT_EQ(prompts.shown()[0].message.buttons, platform::Buttons::YesNo);
    EXPECT_EQ(prompts.shown()[0].message.defaultButton, Answer::No);
}

// A tour goes to the joiner after the chooser, and Yes makes gallery 2 with the focus in the name
// box.
TEST_F(Machine, ATourGoesToTheJoinerAndOnAsAfterNext) {
    toFirstGallery();
    fillGallery(QStringLiteral("Lounge"), Answer::Yes, 1);
    EXPECT_EQ(fsm.WizardState, WizardFSM::GalleryPage);
    EXPECT_EQ(log, QStringList({"chooser Lounge", "joiner Lounge", "focus name", "show 3"}));
    EXPECT_EQ(galleries(), 2);
    EXPECT_EQ(fsm.CurrentGallery, 2);
    // The new gallery has no name yet; the first one kept its own.
    EXPECT_EQ(fsm.Gallery()->Name(), "");
    EXPECT_EQ(fsm.Location()->gallery(1)->Name(), "Lounge");
}

TEST_F(Machine, ThePhotoButtonSkipsTheNameCheck) {
    toFirstGallery();
    fillGallery(QStringLiteral("Front"), Answer::No);
    ASSERT_EQ(press(WizardFSM::Previous), WizardFSM::GalleryPage);
    clear();

    // Clearing the name shows that the Photos action skips the check that Next makes.
    page.image.clear();
    chooser.replies.push_back({true, 0, 4});
    prompts.answer(Answer::No);
    EXPECT_EQ(press(WizardFSM::Photos), WizardFSM::FinishPage);
    EXPECT_EQ(fsm.Location()->gallery(1)->Name(), "");
    // The photo count follows the chooser reply queued on the line above, and the empty name is
    // kept.
    EXPECT_EQ(fsm.Location()->gallery(1)->Image(0).count(), 4);
    EXPECT_EQ(prompts.messages(), QStringList({kAddAnother}));
}

// Previous from the finish page returns to the last gallery, and again to gallery 1.
TEST_F(Machine, NextOnAGalleryWithPhotosMovesOnWithoutTheChooser) {
    toFirstGallery();
    fillGallery(QStringLiteral("Front"), Answer::Yes);
    fillGallery(QStringLiteral("Lounge"), Answer::No);
    ASSERT_EQ(fsm.WizardState, WizardFSM::FinishPage);
    EXPECT_EQ(press(WizardFSM::Previous), WizardFSM::GalleryPage);
    EXPECT_EQ(fsm.CurrentGallery, 2);
    EXPECT_EQ(press(WizardFSM::Previous), WizardFSM::GalleryPage);
    EXPECT_EQ(fsm.CurrentGallery, 1);
    clear();
    page.image = QStringLiteral("Front garden");
    // Gallery 1 already has photos, so Next stores the new name and moves to gallery 2 without the
    // chooser or the question.
    EXPECT_EQ(press(WizardFSM::Next), WizardFSM::GalleryPage);
    EXPECT_EQ(fsm.CurrentGallery, 2);
    EXPECT_EQ(fsm.Location()->gallery(1)->Name(), "Front garden");
    EXPECT_EQ(log, QStringList({"show 3"}));
    EXPECT_TRUE(prompts.shown().empty());
}

// Previous from gallery 1 keeps the typed name and goes to the address page. The next Next reuses
// gallery 1 instead of adding one.
TEST_F(Machine, PreviousFromTheFirstGalleryAndBackMakesNoNewGallery) {
    toFirstGallery();
    page.image = QStringLiteral("Front");
    EXPECT_EQ(press(WizardFSM::Previous), WizardFSM::AddressPage);
    EXPECT_EQ(fsm.CurrentGallery, 1);
    EXPECT_EQ(fsm.Gallery()->Name(), "Front");
    EXPECT_EQ(press(WizardFSM::Next), WizardFSM::GalleryPage);
    EXPECT_EQ(galleries(), 1);
    EXPECT_EQ(fsm.CurrentGallery, 1);
    EXPECT_EQ(log, QStringList({"show 2", "show 3"}));
}

TEST_F(Machine, AtMostSixGalleries) {
    toFirstGallery();
    for (int g = 1; g <= 4; ++g)
        fillGallery(QStringLiteral("Room %1").arg(g), Answer::Yes);
    ASSERT_EQ(galleries(), 5);
    // On the fifth the question still comes, and Yes makes the sixth.
    fillGallery(QStringLiteral("Room 5"), Answer::Yes);
    EXPECT_EQ(fsm.WizardState, WizardFSM::GalleryPage);
    EXPECT_EQ(galleries(), 6);
    EXPECT_EQ(fsm.CurrentGallery, 6);
    EXPECT_EQ(question(kAddAnother), 5);
    // On the sixth, straight to the finish page.
    clear();
    // On the sixth gallery there is no question at all, so no answer is queued and Next goes to
    // the finish page.
    page.image = QStringLiteral("Room 6");
    chooser.replies.push_back({true, 0, 2});
    EXPECT_EQ(press(WizardFSM::Next), WizardFSM::FinishPage);
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_EQ(galleries(), 6);
}

TEST_F(Machine, FinishPageAndFinishStep) {
    toFirstGallery();
    fillGallery(QStringLiteral("Front"), Answer::Yes);
    fillGallery(QStringLiteral("Lounge"), Answer::No);
    clear();

    EXPECT_EQ(press(WizardFSM::Previous), WizardFSM::GalleryPage);
    EXPECT_EQ(fsm.CurrentGallery, 2);
    page.image = QStringLiteral("Lounge");
    // Previous then Next on a gallery that already has photos still asks the add-gallery question,
    // because it is the last gallery.
    prompts.answer(Answer::No);
    EXPECT_EQ(press(WizardFSM::Next), WizardFSM::FinishPage);

    // Finish: the finish step; while it fails the state stays 6, and Cancel answered No
    // shows state 6 again, which runs the step again.
    EXPECT_EQ(press(WizardFSM::Next), WizardFSM::FinishStep);
    prompts.answer(Answer::No);
    EXPECT_EQ(press(WizardFSM::Cancel), WizardFSM::FinishStep);
    EXPECT_EQ(press(WizardFSM::Previous), WizardFSM::GalleryPage);
    EXPECT_EQ(fsm.CurrentGallery, 2);
    // Show entries in order: gallery 2, finish page, finish step, the step again after Cancel
    // answered No, then gallery 2.
    EXPECT_EQ(log, QStringList({"show 3", "show 4", "show 6", "show 6", "show 3"}));

    clear();
    prompts.answer(Answer::No);
    press(WizardFSM::Next);
    EXPECT_EQ(fsm.WizardState, WizardFSM::FinishPage);
    prompts.answer(Answer::No);
    EXPECT_EQ(press(WizardFSM::Cancel), WizardFSM::FinishPage);
    prompts.answer(Answer::Yes);
    EXPECT_EQ(press(WizardFSM::Cancel), WizardFSM::Leave);
}

// An action the address page never sends gives state 0 and a critical box that names the state and
// action numbers.
TEST_F(Machine, AnActionAPageNeverFeedsEndsInStateZero) {
    EXPECT_EQ(press(WizardFSM::Photos), WizardFSM::NoState);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].message.text, "Error: State: 2 Action: 8");
    EXPECT_EQ(prompts.shown()[0].message.icon, platform::Icon::Critical);
    EXPECT_EQ(prompts.shown()[0].message.title, App_Title);

    clear();
    // Called directly, FSM leaves WizardState unchanged, so only the returned value is checked.
    EXPECT_EQ(fsm.FSM(WizardFSM::FinishPage, 5), WizardFSM::NoState);
    EXPECT_EQ(prompts.messages(), QStringList({"Error: State: 4 Action: 5"}));
}

TEST_F(Machine, AFailureEndsInStateZeroAndCancelStillLeaves) {
    toFirstGallery();
    page.image = QStringLiteral("Front");
    // The chooser reports a failure, which the machine turns into a box naming the document FSM,
    // the source and the description.
    chooser.failure = QStringLiteral("Drive not ready");
    EXPECT_EQ(press(WizardFSM::Next), WizardFSM::NoState);
    EXPECT_EQ(prompts.messages(),
              QStringList({"Pelorix Roamcraft has encountered an error!\r\nDocument: FSM\r\n"
                           "frmCompress\r\nDrive not ready"}));
    // No page is shown: the window keeps its page.
    EXPECT_EQ(log, QStringList({"chooser Front"}));

    clear();
    // In state 0, Next and Previous only report the unknown state and stay in it.
    EXPECT_EQ(press(WizardFSM::Next), WizardFSM::NoState);
    EXPECT_EQ(press(WizardFSM::Previous), WizardFSM::NoState);
    EXPECT_EQ(prompts.messages(),
              QStringList({"Error: Unknown State: 0", "Error: Unknown State: 0"}));
    EXPECT_EQ(prompts.shown()[0].message.icon, platform::Icon::Critical);

    clear();
    // Two answers per Cancel: Ok for the unknown-state box, then the exit question. No stays in
    // state 0, and Yes leaves with show 5.
    prompts.answer(Answer::Ok);
    prompts.answer(Answer::No);
    EXPECT_EQ(press(WizardFSM::Cancel), WizardFSM::NoState);
    prompts.answer(Answer::Ok);
    prompts.answer(Answer::Yes);
    EXPECT_EQ(press(WizardFSM::Cancel), WizardFSM::Leave);
    EXPECT_EQ(prompts.messages(),
              QStringList({"Error: Unknown State: 0", kExit, "Error: Unknown State: 0", kExit}));
    EXPECT_EQ(log.last(), "show 5");
}

// A build that throws still re-enables the window, as the disabled then enabled log entries show,
// and the machine ends in state 0.
TEST_F(Machine, AFailingBuildEnablesTheWizardAgain) {
    WizardFSM failing{env.services, page,
                      WizardPeers{&chooser, &joiner, [](clsWizGallery&) {
                                      throw platform::Error(QStringLiteral("clsWizGallery"),
                                                            QStringLiteral("Disk full"));
                                  }}};
    failing.Reset();
    page.area = QStringLiteral("12 Smith St");
    // Moves this separate machine to the gallery page, as press does for the fixture's own
    // machine.
    failing.WizardState = failing.FSM(failing.WizardState, WizardFSM::Next);
    page.image = QStringLiteral("Front");
    chooser.replies.push_back({true, 0, 2});
    log.clear();
    EXPECT_EQ(failing.FSM(failing.WizardState, WizardFSM::Next), WizardFSM::NoState);
    EXPECT_EQ(log, QStringList({"chooser Front", "disabled", "enabled"}));
    EXPECT_TRUE(page.enabled);
}

TEST_F(Machine, WithoutAChooserThePhotosActionIsACancelledChooser) {
    // Empty peers: with no chooser, Next on a gallery without photos stays put, as a cancelled
    // chooser does, and keeps the name.
    WizardFSM alone{env.services, page, WizardPeers{}};
    alone.Reset();
    page.area = QStringLiteral("12 Smith St");
    alone.WizardState = alone.FSM(alone.WizardState, WizardFSM::Next);
    page.image = QStringLiteral("Front");
    EXPECT_EQ(alone.FSM(alone.WizardState, WizardFSM::Next), WizardFSM::GalleryPage);
    EXPECT_EQ(alone.Gallery()->Name(), "Front");
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(Machine, CompleteStringFillsThePlaceholdersInOrder) {
    fsm.Location()->Name(QStringLiteral("12 Smith St"));
    fsm.Location()->NewGallery();
    fsm.Location()->NewGallery();
    // Two galleries exist and the second is current, so GALNUM gives 2 and GALCOUNT gives 2.
    fsm.CurrentGallery = 2;
    fsm.Gallery()->Name(QStringLiteral("Lounge"));
    const struct {
        QVariant theTemplate;
        QString expected;
    } cases[] = {
        {QStringLiteral("%LOCNAME%: Gallery %GALNUM% of %GALCOUNT%"),
         "12 Smith St: Gallery 2 of 2"},
        {QStringLiteral("%LOCNUM%/%LOCCOUNT% %GALNAME% %GALNAME%"), "1/1 Lounge Lounge"},
        {QStringLiteral("this %LOCPROMPT%, that %GALPROMPT%"),
         "this Property Address, that Gallery"},
        {QStringLiteral("%locname% %GalNum%"), "%locname% %GalNum%"},
        {QStringLiteral("no placeholders"), "no placeholders"},
        {QVariant(), ""},
    };
    // The cases show that placeholders are matched case-sensitively, that a repeated placeholder
    // is replaced at each place, and that a null QVariant gives an empty string.
    for (const auto& c : cases)
        EXPECT_EQ(fsm.completeString(c.theTemplate), c.expected) << c.expected.toStdString();

    // Each value goes in once its own placeholder is done: a name holding a placeholder that
    // comes later is filled, one holding an earlier one is not.
    fsm.Location()->Name(QStringLiteral("%GALNUM% %GALCOUNT%"));
    // GALNUM is left untouched while GALCOUNT is filled, so GALNUM is replaced before LOCNAME and
    // GALCOUNT after it.
    EXPECT_EQ(fsm.completeString(QStringLiteral("%LOCNAME%")), "%GALNUM% 2");

    // Before the first gallery there is no gallery name to fill.
    fsm.CurrentGallery = 0;
    // With CurrentGallery 0, GALNUM becomes 0 and GALNAME is left as it is.
    EXPECT_EQ(fsm.completeString(QStringLiteral("%GALNUM% %GALNAME%")), "0 %GALNAME%");
}

} // namespace
