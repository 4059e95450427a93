/*
 * Drives frmMain's command dispatcher and shell behaviour against a recording ShellEnv. The
 * environment logs calls into env.log, keeps the prompts it showed and the project windows it
 * made. The tests cover ClickToolbar codes routed to the active or front project window, File menu
 * enabling, close order, help, the about box and toolbar art. Each test starts from a main window
 * built on env.context, with the shared WizardRunning flag cleared.
 */
#include "ShellFixtures.h"
#include "model/wizStrings.h"
#include "platform/HelpViewer.h"
#include "shell/AppIcon.h"
#include "shell/ToolbarIcons.h"
#include "shell/frmMain.h"
#include "shell/frmTitle.h"
#include "shell/modOvoCreator.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

using platform::ScriptedPrompts;

namespace {

class Dispatcher : public ::testing::Test {
protected:
    // RefreshFileMenu reads WizardRunning, so a value left set by an earlier test would change
    // which File items are enabled.
    void SetUp() override { WizardRunning = false; }
    // A main window with one new project window (command 1).
    FakeChild& newChild() {
        main.ClickToolbar(1);
        // Command 1 appends the new project window to env.made; clearing the log afterwards leaves
        // only the calls made by the command under test.
        FakeChild* child = env.made.back();
        env.log.clear();
        return *child;
    }
    // env must stay declared before main: members are built in declaration order, and main is
    // constructed from env.context.
    ShellEnv env;
    frmMain main{env.context};
};

TEST_F(Dispatcher, EachCodeReachesItsMember) {
    FakeChild& child = newChild();
    ASSERT_EQ(main.Documents.Count(), 1);
    // The five codes reach the gallery new, edit and delete members, then location new and delete,
    // in that order on the log.
    for (int code : {7, 8, 9, 110, 111})
        main.ClickToolbar(code);
    EXPECT_EQ(env.log, QStringList({"GalleryNew", "GalleryEdit", "GalleryDelete", "LocationNew",
                                    "LocationDelete"}));

    // Buttons 11 and 12 act as a pair: checking one unchecks the other. The view sees
    // SetPointerMode 1 then 0, and code 13 then resets the extents.
    main.ClickToolbar(11);
    EXPECT_TRUE(main.ToolButton(11)->isChecked());
    EXPECT_FALSE(main.ToolButton(12)->isChecked());
    main.ClickToolbar(12);
    EXPECT_FALSE(main.ToolButton(11)->isChecked());
    EXPECT_TRUE(main.ToolButton(12)->isChecked());
    main.ClickToolbar(13);
    EXPECT_EQ(child.view.log,
              QStringList({"SetPointerMode 1", "SetPointerMode 0", "SetExtentsAll"}));

    main.ClickToolbar(2);
    EXPECT_EQ(env.recorded.wizard.starts, 1);

    // Code 14 hands the picture and its degrees to the preview; the text "180" is parsed to the
    // number 180.
    child.picture = QImage(40, 10, QImage::Format_RGB32);
    child.degrees = QStringLiteral("180");
    main.ClickToolbar(14);
    EXPECT_EQ(env.recorded.preview.size, QSize(40, 10));
    EXPECT_EQ(env.recorded.preview.degrees, 180);

    // Open with the dialog cancelled: nothing opens.
    main.ClickToolbar(3);
    // The cancelled dialog leaves env.made at the one window from newChild and shows no message
    // box.
    EXPECT_EQ(env.made.size(), 1);
    EXPECT_TRUE(env.prompts.messages().isEmpty());
}

TEST_F(Dispatcher, OtherCodesDoNothing) {
    newChild();
    // Codes in the gaps around the handled ones, including zero, negatives and large values, are
    // ignored without a log entry or prompt.
    for (int code : {0, -1, 5, 10, 15, 99, 101, 109, 112, 1000})
        main.ClickToolbar(code);
    EXPECT_TRUE(env.log.isEmpty());
    EXPECT_TRUE(env.prompts.shown().empty());
}

TEST_F(Dispatcher, ACommandWithoutAChildShowsTheErrorBox) {
    // With no project window open, a project command falls into the error box, whose heading names
    // the failing routine.
    main.ClickToolbar(7);
    ASSERT_EQ(env.prompts.messages().size(), 1);
    EXPECT_TRUE(env.prompts.messages()[0].startsWith(
        "Pelorix Roamcraft has encountered an error!\r\nMain: Clicktoolbar\r\n"));
}

TEST_F(Dispatcher, CommandsReachTheWindowInFrontWhenNoWindowIsActive) {
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    main.ClickToolbar(1);
    main.ClickToolbar(1);
    FakeChild& front = *env.made[1];
    // As while an assistive tool works the menus and another program has the focus.
    main.mdiArea().setActiveSubWindow(nullptr);
    ASSERT_EQ(main.mdiArea().activeSubWindow(), nullptr);

    // The queued reply answers the next file dialog; command 100 gives that name only to the front
    // window.
    env.prompts.reply("/home/agent/elm.ovo");
    main.ClickToolbar(100);
    EXPECT_TRUE(env.prompts.messages().isEmpty());
    EXPECT_EQ(front.filename, "/home/agent/elm.ovo");
    EXPECT_TRUE(env.made[0]->filename.isEmpty());
    env.log.clear();
    // Refreshing the menu calls SetMenu 0 on the front window before code 8 reaches its
    // GalleryEdit.
    main.RefreshFileMenu();
    main.ClickToolbar(8);
    EXPECT_EQ(env.log, QStringList({"SetMenu 0", "GalleryEdit"}));
}

TEST_F(Dispatcher, UploadNeedsAReadyProject) {
    FakeChild& child = newChild();
    // Code 6 checks the child's Uploadable first; a project that is not ready gets an information
    // box and no doUpload.
    main.ClickToolbar(6);
    ASSERT_EQ(env.prompts.shown().size(), 1u);
    const platform::Message& m = env.prompts.shown()[0].message;
    EXPECT_EQ(m.text, "Before uploading, you must complete and save all your galleries/360 "
                      "Virtual Tours.");
    EXPECT_EQ(m.title, App_Title);
    EXPECT_EQ(m.icon, platform::Icon::Information);
    EXPECT_TRUE(env.log.isEmpty());

    child.uploadable = true;
    main.ClickToolbar(6);
    EXPECT_EQ(env.log, QStringList({"doUpload"}));
}

TEST_F(Dispatcher, SaveWithoutANameGoesThroughSaveAs) {
    FakeChild& child = newChild();
    env.set("SaveDir", "/home/agent/projects/");
    // Without a file name, Save opens Save As. The dialog suggests the location title plus ".ovo"
    // and starts in the SaveDir setting; cancelling makes Save return false.
    main.ClickToolbar(4); // the dialog is cancelled
    ASSERT_EQ(env.prompts.shown().size(), 1u);
    const auto& shown = env.prompts.shown()[0];
    EXPECT_EQ(shown.kind, ScriptedPrompts::Kind::SaveFile);
    EXPECT_EQ(shown.file.title, "Save As");
    EXPECT_EQ(shown.file.filter, "Pelorix Roamcraft Project (*.ovo)");
    EXPECT_EQ(shown.file.defaultSuffix, "ovo");
    EXPECT_EQ(shown.file.initialDir, "/home/agent/projects/");
    EXPECT_EQ(shown.file.fileName, "12 Elm St.ovo");
    EXPECT_TRUE(env.log.isEmpty());
    EXPECT_FALSE(main.Save());

    // Once named, Save sets the filename, saves and shows the first item. With saves false the
    // save reports failure, yet ShowFirst still runs and no dialog appears.
    env.prompts.reply("/home/agent/projects/elm.ovo");
    EXPECT_TRUE(main.Save());
    EXPECT_EQ(env.log,
              QStringList({"Filename /home/agent/projects/elm.ovo", "SaveToFile", "ShowFirst"}));

    env.log.clear();
    child.saves = false;
    EXPECT_FALSE(main.Save());
    EXPECT_EQ(env.log, QStringList({"SaveToFile", "ShowFirst"}));
}

TEST_F(Dispatcher, FileMenuWithAndWithoutAChild) {
    // One letter per File item in this fixed order, E for enabled, D for disabled.
    const auto enabled = [this] {
        QString s;
        for (QAction* a : {main.mnuNew, main.mnuOpen, main.mnuWizard, main.mnuSave, main.mnuSaveAs,
                           main.mnuUpload, main.mnuOptions, main.mnuExit})
            s += a->isEnabled() ? 'E' : 'D';
        return s;
    };
    main.RefreshFileMenu();
    // Without a child, Save, Save As and Upload are off. While the wizard runs, the Wizard item is
    // off as well.
    EXPECT_EQ(enabled(), "EEEDDDEE");
    WizardRunning = true;
    main.RefreshFileMenu();
    EXPECT_EQ(enabled(), "EEDDDDEE");
    WizardRunning = false;

    newChild();
    main.RefreshFileMenu();
    EXPECT_EQ(env.log, QStringList({"SetMenu 0"}));
}

TEST_F(Dispatcher, ExitStopsAtTheFirstWindowThatRefuses) {
    // Three windows are named so the close order can be read from the log.
    for (const char* name : {"first", "second", "third"}) {
        main.ClickToolbar(1);
        env.made.back()->setObjectName(name);
    }
    env.made[1]->refuseClose = true;
    main.show();
    QSignalSpy closed(&main, &frmMain::Closed);
    env.log.clear();
    // Closing asks the windows in creation order and stops at the refusing second one. The third
    // is never asked, no window goes and Closed is not emitted.
    EXPECT_FALSE(main.close());
    EXPECT_EQ(env.log, QStringList({"close first", "close second"}));
    // Each window is in front while it is asked, so that its question is seen with it.
    EXPECT_EQ(env.frontAtClose, QStringList({"first", "second"}));
    EXPECT_EQ(main.mdiArea().subWindowList().size(), 2);
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(main.isVisible());

    env.made[1]->refuseClose = false;
    EXPECT_TRUE(main.close());
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(Dispatcher, HelpWithoutAFileName) {
    // With HelpFile unset, both the contents and the topic path show the same message under the
    // program title.
    main.ShowHelp(true);
    main.ShowHelp(false);
    EXPECT_EQ(env.prompts.messages(), QStringList({"Unable to display Help Contents.",
                                                   "Unable to display Help Contents."}));
    EXPECT_EQ(env.prompts.shown()[0].message.title, "Pelorix Roamcraft");
}

} // namespace

namespace {

TEST_F(Dispatcher, TourPreviewNeedsAPictureAndANumber) {
    FakeChild& child = newChild();
    child.degrees = QStringLiteral("360");
    // The first call has degrees but no picture. The second has a picture, but "three sixty"
    // parses to -1; each call ends in the dispatcher's error box.
    main.ClickToolbar(14); // no panorama shown
    child.picture = QImage(8, 8, QImage::Format_RGB32);
    child.degrees = QStringLiteral("three sixty");
    main.ClickToolbar(14);
    EXPECT_EQ(env.recorded.preview.degrees, -1);
    ASSERT_EQ(env.prompts.messages().size(), 2);
    for (const QString& text : env.prompts.messages())
        EXPECT_TRUE(text.contains("Main: Clicktoolbar"));
}

TEST_F(Dispatcher, AboutBoxShowsTheVersionAndLeavesTheMainWindowEnabled) {
    main.TitleActivated = true;
    for (int i = 0; i < 2; ++i) {
        // A zero-delay timer runs inside the modal about box's event loop and closes it, so
        // trigger returns. The loop checks that a second opening looks the same.
        QTimer::singleShot(0, [] {
            auto* about = qobject_cast<frmTitle*>(QApplication::activeModalWidget());
            ASSERT_NE(about, nullptr);
            EXPECT_TRUE(about->lblVersion->isVisible());
            EXPECT_EQ(about->lblVersion->text(), "1.1.12");
            EXPECT_TRUE(about->cmdClose->isVisible());
            EXPECT_EQ(about->height(), frmTitle::kAboutHeight);
            EXPECT_FALSE(about->Timer1->isActive());
            about->cmdClose->click();
        });
        main.mnuAbout->trigger();
        EXPECT_TRUE(main.isEnabled());
    }
}

} // namespace

namespace {

TEST_F(Dispatcher, HelpContentsAndTechSupport) {
    platform::RecordingHelp help;
    env.subsystems.help = &help;
    main.HelpFile = "/opt/roamcraft/Roamcraft.hlp";
    main.mnuContents->trigger();
    main.mnuTechSupport->trigger();
    ASSERT_EQ(help.calls().size(), 2u);
    EXPECT_EQ(help.calls()[0].topic, platform::HelpContents);
    // Tech Support opens topic 101 in the set help file, while Contents uses the contents topic.
    EXPECT_EQ(help.calls()[1].topic, 101);
    EXPECT_EQ(help.calls()[1].helpFile, "/opt/roamcraft/Roamcraft.hlp");

    // failNext makes the next help call fail; its text is shown in an OK box under the program
    // title.
    help.failNext("The help page is missing.");
    main.mnuContents->trigger();
    ASSERT_EQ(env.prompts.shown().size(), 1u);
    EXPECT_EQ(env.prompts.shown()[0].message.text, "The help page is missing.");
    EXPECT_EQ(env.prompts.shown()[0].message.buttons, platform::Buttons::Ok);
    EXPECT_EQ(env.prompts.shown()[0].message.title, "Pelorix Roamcraft");
}

} // namespace

namespace {

// The share of a picture's pixels that are not transparent.
double covered(const QImage& image) {
    // Counts pixels with nonzero alpha against the whole area: 64 opaque pixels in a 16 by 16
    // image give 0.25.
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            opaque += qAlpha(image.pixel(x, y)) > 0;
    return double(opaque) / (image.width() * image.height());
}

TEST_F(Dispatcher, ToolbarPicturesShareOneSizeAndEachIsItsOwn) {
    QToolBar* bar = main.findChild<QToolBar*>(QStringLiteral("ctlToolbar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->iconSize(), QSize(ToolbarIconSize, ToolbarIconSize));
    QList<QImage> seen;
    for (int index = 1; index <= 14; ++index) {
        // Indices 5 and 10 are skipped, so twelve button pictures are compared.
        if (index == 5 || index == 10)
            continue;
        const QIcon icon = main.ToolButton(index)->icon();
        EXPECT_TRUE(icon.availableSizes().contains(bar->iconSize())) << index;
        const QImage image = icon.pixmap(bar->iconSize()).toImage();
        // A real picture that fills a fair part of the button, like every other one.
        EXPECT_GT(covered(image), 0.2) << index;
        // QImage equality compares pixels, so two buttons sharing one picture fail here.
        EXPECT_FALSE(seen.contains(image)) << index;
        seen << image;
    }
    // The application icon must cover over 80% of its square at each of the three sizes.
    for (int size : {16, 32, 256})
        EXPECT_GT(covered(AppIconImage(size)), 0.8) << size;
}

} // namespace
