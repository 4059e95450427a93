/*
 * Checks the Options dialog against the settings store: each test seeds values through ShellEnv,
 * then opens the dialog through showOptions. showOptions queues a zero-delay timer before calling
 * the driver, so the lambda runs inside the driver's modal loop and must close the dialog itself.
 * Afterwards the test checks the driver's result and what reached the store. OK writes every
 * value, and Cancel writes none. Check boxes map stored 0, 1 and 2 to unchecked, checked and
 * greyed, and the dialog will not show any other value.
 */
#include "ShellFixtures.h"
#include "shell/CommonDialog.h"
#include "shell/frmMain.h"
#include "shell/frmOptions.h"
#include "shell/modOvoCreator_ShowOptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs the driver; `act` works on the dialog while it is shown modally.
bool showOptions(frmMain& main, std::function<void(frmOptions&)> act) {
    // The timer is queued before the driver is called because the driver blocks until the dialog
    // closes. It fires only once the modal loop runs, when the active modal widget is the dialog.
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<frmOptions*>(QApplication::activeModalWidget());
        // A null cast means no frmOptions was modal when the timer fired, so the test records a
        // failure instead of dereferencing null.
        if (!dialog) {
            ADD_FAILURE() << "the Options dialog is not showing";
            return;
        }
        // act must click OK or Cancel, otherwise the modal loop never returns and the test hangs.
        act(*dialog);
    });
    // The tests expect true once the dialog was shown and closed, and false when the driver
    // refuses to show it.
    return modOvoCreator_ShowOptions(main);
}

// Only Program is seeded, so every other field must come up at its OptionsValues default, and OK
// must still write all nine names.
TEST(Options, DefaultsFromAnEmptyStoreAndOkWritesAllNine) {
    ShellEnv env;
    env.set("Program", "/opt/ecw/bin/roamcraft-ecw-compress");
    frmMain main(env.context);
    OptionsValues shown;
    EXPECT_TRUE(showOptions(main, [&](frmOptions& d) {
        EXPECT_EQ(d.windowTitle(), "Options");
        EXPECT_EQ(d.height(), 254);
        EXPECT_GE(d.width(), 345);
        EXPECT_EQ(d.ctlTabs->currentIndex(), 0);
        EXPECT_EQ(d.ctlTabs->tabText(1), "Compression");
        EXPECT_EQ(d.chkDisplayWizard->text(), "Display Wizard When Starting Pelorix Roamcraft");
        EXPECT_EQ(d.txtPassword->echoMode(), QLineEdit::Password);
        // The snapshot is taken before OK, so it holds what the dialog loaded, not what it wrote.
        shown = d.Values();
        d.cmdOK->click();
    }));
    OptionsValues expected;
    expected.Program = "/opt/ecw/bin/roamcraft-ecw-compress";
    EXPECT_EQ(shown, expected);
    // isValid proves that each name was really written to the store, rather than defaulted when
    // read.
    for (const char* name : {"UserName", "Password", "SaveDir", "ImageDir", "Program", "Program2",
                             "DefaultServer", "ShowWizardAtStartup", "HidePreview"})
        EXPECT_TRUE(env.get(name).isValid()) << name;
    EXPECT_EQ(env.get("UserName"), QVariant(QString()));
    EXPECT_EQ(env.get("ShowWizardAtStartup"), QVariant(1));
    EXPECT_EQ(env.get("HidePreview"), QVariant(0));
    EXPECT_EQ(env.get("DefaultServer"), QVariant(QString()));
}

// What the box shows is what the next start does: a ticked box opens the wizard, and a first
// start (nothing stored) greets the new user with it.
TEST(Options, TheDisplayWizardBoxAgreesWithTheStart) {
    // An invalid QVariant in stored means nothing is written, which is the state of a first start.
    const struct {
        const char* what;
        QVariant stored;
        bool wizard;
    } cases[] = {
        {"nothing stored: a first start", QVariant(), true},
        {"stored as the empty text", QString(""), true},
        {"1", 1, true},
        {"the text 1", QString("1"), true},
        {"0", 0, false},
        {"2, greyed", 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShellEnv env;
        env.set("Program", "/opt/ecw/bin/roamcraft-ecw-compress");
        if (c.stored.isValid())
            env.set("ShowWizardAtStartup", c.stored);
        frmMain main(env.context);
        main.Start(QString());
        EXPECT_EQ(env.recorded.wizard.starts, c.wizard ? 1 : 0);
        // When the wizard does not open, the start makes exactly one project window instead.
        EXPECT_EQ(env.made.size(), c.wizard ? 0 : 1) << "a new project window instead";

        // The box starts as neither Checked nor Unchecked, so a case that expects the wizard fails
        // if the lambda never ran.
        Qt::CheckState box = Qt::PartiallyChecked;
        EXPECT_TRUE(showOptions(main, [&](frmOptions& d) {
            box = d.chkDisplayWizard->checkState();
            d.cmdCancel->click();
        }));
        // A stored 2 shows PartiallyChecked, which is not Checked, and so agrees with a start that
        // skipped the wizard.
        EXPECT_EQ(box == Qt::Checked, c.wizard);
    }

    // A damaged value, which the Options dialog refuses to show, does not stop the start.
    ShellEnv env;
    env.set("Program", "/opt/ecw/bin/roamcraft-ecw-compress");
    // The text "yes" is neither a number nor "1": the start takes the no-wizard path and shows no
    // prompt.
    env.set("ShowWizardAtStartup", QString("yes"));
    frmMain main(env.context);
    main.Start(QString());
    EXPECT_EQ(env.recorded.wizard.starts, 0);
    EXPECT_EQ(env.made.size(), 1);
    EXPECT_TRUE(env.prompts.shown().empty());
}

TEST(Options, RoundTripOfAllNineValues) {
    ShellEnv env;
    frmMain main(env.context);
    OptionsValues v;
    v.UserName = "agent";
    v.Password = "s3cret pass";
    v.Program = "/opt/ecw/bin/c";
    v.Program2 = "/usr/bin/roamcraft-pt-optimiser";
    v.SaveDir = "/home/agent/projects/";
    v.ImageDir = "/home/agent/photos/";
    v.DefaultServer = "upload.example.test";
    v.ShowWizardAtStartup = 0;
    v.HidePreview = 1;
    // Written straight to the store, bypassing the dialog, so the test checks the dialog's reading
    // of the values as well as its writing.
    v.Write(env.settings);
    EXPECT_TRUE(showOptions(main, [&](frmOptions& d) {
        EXPECT_EQ(d.Values(), v);
        EXPECT_EQ(d.txtUserName->text(), "agent");
        EXPECT_EQ(d.chkDisplayWizard->checkState(), Qt::Unchecked);
        EXPECT_EQ(d.chkHidePreview->checkState(), Qt::Checked);
        d.txtUserName->setText("agent2");
        d.chkDisplayWizard->setChecked(true);
        d.cmdOK->click();
    }));
    v.UserName = "agent2";
    v.ShowWizardAtStartup = 1;
    // Read returns all nine values; only the two fields edited in the dialog differ from what was
    // written.
    EXPECT_EQ(OptionsValues::Read(env.settings), v);
}

TEST(Options, CancelChangesNothing) {
    ShellEnv env;
    frmMain main(env.context);
    EXPECT_TRUE(showOptions(main, [](frmOptions& d) {
        d.txtUserName->setText("someone");
        d.cmdCancel->click();
    }));
    // Cancel writes nothing at all, not even the defaults that OK would have written.
    EXPECT_FALSE(env.get("UserName").isValid());
    EXPECT_FALSE(env.get("ShowWizardAtStartup").isValid());
}

TEST(Options, CheckBoxValuesOtherThanZeroOneOrTwo) {
    ShellEnv env;
    frmMain main(env.context);
    // A stored 2 shows a greyed box, and OK writes 2 back unchanged.
    env.set("HidePreview", 2);
    EXPECT_TRUE(showOptions(main, [](frmOptions& d) {
        EXPECT_EQ(d.chkHidePreview->checkState(), Qt::PartiallyChecked);
        d.cmdOK->click();
    }));
    EXPECT_EQ(env.get("HidePreview"), QVariant(2));

    // Values 3 and -1 and text are outside the check states. The driver returns false without
    // showing the dialog, so no timer is queued, and the bad value stays stored.
    for (const QVariant& bad : {QVariant(3), QVariant(-1), QVariant(QStringLiteral("yes"))}) {
        env.set("ShowWizardAtStartup", bad);
        // The dialog does not appear: the driver returns before showing it.
        EXPECT_FALSE(modOvoCreator_ShowOptions(main));
        EXPECT_EQ(env.get("ShowWizardAtStartup"), bad);
    }
}

TEST(Options, Pickers) {
    ShellEnv env;
    frmMain main(env.context);
    // The dialog is built without being shown, and its click handlers are called directly with an
    // index.
    frmOptions d(main.ctlDialog);
    d.txtLocation[1]->setText("/keep/");
    // No reply is scripted, so the picker counts as cancelled and the field keeps its text.
    d.cmdSelectLocation_Click(1); // cancelled
    EXPECT_EQ(d.txtLocation[1]->text(), "/keep/");
    env.prompts.reply("/home/agent/photos/not-there.txt");
    d.cmdSelectLocation_Click(0);
    // The picked path names a file; the field keeps only its folder, with the trailing slash.
    EXPECT_EQ(d.txtLocation[0]->text(), "/home/agent/photos/");
    env.prompts.reply("/usr/bin/roamcraft-pt-optimiser");
    d.cmdSelectProgram_Click(2);
    EXPECT_EQ(d.txtProgram[2]->text(), "/usr/bin/roamcraft-pt-optimiser");

    const auto& shown = env.prompts.shown();
    // The cancelled picker still counts as shown, giving three prompts.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].file.title, "Select Image Directory");
    // A folder is chosen through a save-file prompt.
    EXPECT_EQ(shown[0].kind, platform::ScriptedPrompts::Kind::SaveFile);
    // No folder set by an earlier use of the dialog: the documents folder, not the program's.
    EXPECT_EQ(shown[0].file.initialDir, UserDocumentsFolder());
    EXPECT_EQ(shown[1].file.title, "Select Save Directory");
    EXPECT_EQ(shown[1].file.filter, "All Files (*)");
    EXPECT_EQ(shown[2].file.title, "Select PT Optimiser Program");
    EXPECT_EQ(shown[2].kind, platform::ScriptedPrompts::Kind::OpenFile);
    EXPECT_EQ(shown[2].file.filter, "Executable (*)");
}

} // namespace
