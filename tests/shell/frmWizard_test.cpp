#include "ShellFixtures.h"
#include "model/clsWizGallery.h"
#include "model/clsWizLocation.h"
#include "model/clsWizard.h"
#include "model/wizStrings.h"
#include "platform/HelpViewer.h"
#include "shell/WizardArt.h"
#include "shell/frmMain.h"
#include "shell/frmWizard.h"
#include "shell/modOvoCreator.h"
#include "support/Files.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

using platform::Answer;
using platform::ScriptedPrompts;

namespace {

class Wizard : public ::testing::Test {
protected:
    void SetUp() override {
        WizardRunning = false;
        env.subsystems.chooser = &chooser;
        env.subsystems.joiner = &joiner;
        env.subsystems.help = &help;
        main.show();
    }
    void TearDown() override { WizardRunning = false; }

    // File > Wizard through the program's starter.
    frmWizard& start() {
        starter.Start(main);
        auto* wizard = qobject_cast<frmWizard*>(env.context.wizardWindow.data());
        EXPECT_NE(wizard, nullptr);
        return *wizard;
    }
    // Started, with the address typed and Next pressed.
    frmWizard& atFirstGallery() {
        frmWizard& w = start();
        w.txtAreaTitle_->setText(QStringLiteral("12 Smith St, Perth"));
        w.cmdNext->click();
        EXPECT_EQ(w.WizardState(), WizardFSM::GalleryPage);
        return w;
    }
    // Names the current gallery and gives it photos; the add-gallery question gets `addAnother`.
    // A zoom gallery builds with its own Compress, which finds no compressor set and says so.
    void fill(frmWizard& w, const QString& name, int galType, Answer addAnother) {
        w.txtImageTitle_->setText(name);
        chooser.replies.push_back({true, galType, 2});
        if (galType == 0)
            env.prompts.answer(Answer::Ok);
        env.prompts.answer(addAnother);
        w.cmdNext->click();
    }
    // On the finish page with a tour "Lounge" (the joiner stands in for its build).
    frmWizard& atFinishPage() {
        frmWizard& w = atFirstGallery();
        fill(w, QStringLiteral("Lounge"), 1, Answer::No);
        EXPECT_EQ(w.WizardState(), WizardFSM::FinishPage);
        env.prompts.clear();
        return w;
    }
    static bool shown(QWidget* w) { return w->isVisibleTo(w->window()); }
    static QColor colour(const QLabel* label) {
        return label->palette().color(QPalette::WindowText);
    }

    ShellEnv env;
    QStringList log;
    ScriptedChooser chooser{log};
    RecordingJoiner joiner{log};
    platform::RecordingHelp help;
    frmMain main{env.context};
    frmWizardStarter starter;
};

TEST_F(Wizard, StartOpensTheAddressPageAsAChildWithoutCloseButton) {
    main.ToolButton(4)->setEnabled(true);
    main.mnuSaveAs->setEnabled(true);
    frmWizard& w = start();

    ASSERT_EQ(main.mdiArea().subWindowList().size(), 1);
    QMdiSubWindow* frame = main.mdiArea().subWindowList().first();
    EXPECT_EQ(frame->widget(), &w);
    EXPECT_EQ(frame, w.frame());
    EXPECT_EQ(frame->windowTitle(), App_Title);
    const Qt::WindowFlags flags = frame->windowFlags();
    EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowSystemMenuHint);
    EXPECT_EQ(w.size(), QSize(504, 327));
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    EXPECT_EQ(w.palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(main.mdiArea().currentSubWindow(), frame);

    EXPECT_TRUE(WizardRunning);
    EXPECT_FALSE(main.mnuWizard->isEnabled());
    EXPECT_FALSE(main.ToolButton(2)->isEnabled());
    // Tool-bar state 6 and the File menu's project items.
    EXPECT_FALSE(main.ToolButton(4)->isEnabled());
    EXPECT_FALSE(main.ToolButton(6)->isVisible());
    EXPECT_FALSE(main.mnuSaveAs->isEnabled());
    EXPECT_FALSE(main.ActiveChild().Uploadable());

    EXPECT_TRUE(shown(w.frmArea));
    EXPECT_FALSE(shown(w.frmImage));
    EXPECT_FALSE(shown(w.frmFinish));
    EXPECT_TRUE(shown(w.imgLeft[0]));
    EXPECT_FALSE(w.cmdPrevious->isEnabled());
    EXPECT_EQ(w.cmdNext->text(), "&Next");
    EXPECT_EQ(w.frmArea->windowTitle(), "Property Address");
    EXPECT_EQ(w.txtAreaTitle_->text(), "");
    EXPECT_TRUE(env.prompts.shown().empty());
}

TEST_F(Wizard, EachStateShowsItsPage) {
    frmWizard& w = atFirstGallery();
    EXPECT_FALSE(shown(w.frmArea));
    EXPECT_TRUE(shown(w.frmImage));
    EXPECT_FALSE(shown(w.imgLeft[0]));
    EXPECT_TRUE(w.cmdPrevious->isEnabled());
    EXPECT_EQ(w.frmImage->windowTitle(), "12 Smith St, Perth: Gallery 1 of 1");
    EXPECT_EQ(w.lblLocation->text(), "12 Smith St, Perth");
    // No photos yet: the photo button is hidden.
    EXPECT_FALSE(shown(w.cmdImage));

    fill(w, QStringLiteral("Front"), 0, Answer::No);
    ASSERT_EQ(w.WizardState(), WizardFSM::FinishPage);
    // The zoom gallery was built by its own Compress.
    EXPECT_TRUE(env.prompts.messages().first().startsWith("No compression program is defined."));
    EXPECT_TRUE(shown(w.frmFinish));
    EXPECT_FALSE(shown(w.frmImage));
    EXPECT_FALSE(shown(w.imgLeft[0]));
    EXPECT_EQ(w.cmdNext->text(), "&Finish");
    EXPECT_TRUE(w.cmdPrevious->isEnabled());

    w.cmdPrevious->click();
    EXPECT_TRUE(shown(w.frmImage));
    EXPECT_TRUE(shown(w.cmdImage));
    EXPECT_EQ(w.cmdNext->text(), "&Next");
    EXPECT_EQ(w.txtImageTitle_->text(), "Front");

    // Back on the address page the welcome picture covers the list again.
    w.cmdPrevious->click();
    EXPECT_TRUE(shown(w.frmArea));
    EXPECT_TRUE(shown(w.imgLeft[0]));
    EXPECT_FALSE(w.cmdPrevious->isEnabled());
    EXPECT_EQ(w.txtAreaTitle_->text(), "12 Smith St, Perth");

    // A state the window does not know changes nothing.
    w.ShowState(0);
    EXPECT_TRUE(shown(w.frmArea));
    EXPECT_EQ(env.context.wizardWindow, &w);
}

TEST_F(Wizard, TheGalleryListShowsGalleriesWithPhotosAndTheCurrentOneInRed) {
    frmWizard& w = atFirstGallery();
    fill(w, QStringLiteral("Front"), 0, Answer::Yes);
    fill(w, QStringLiteral("Lounge"), 1, Answer::Yes);
    ASSERT_EQ(w.machine().CurrentGallery, 3);
    const QColor red(255, 0, 0);
    const QColor white(Qt::white);

    EXPECT_TRUE(shown(w.iconGallery[0]));
    EXPECT_FALSE(shown(w.icon360[0]));
    EXPECT_EQ(w.lblGallery[0]->text(), "Front");
    EXPECT_EQ(colour(w.lblGallery[0]), white);
    EXPECT_TRUE(shown(w.icon360[1]));
    EXPECT_FALSE(shown(w.iconGallery[1]));
    EXPECT_EQ(w.lblGallery[1]->text(), "Lounge");
    // The current gallery has no photos yet: its row stays empty, like the rows below.
    for (std::size_t row = 2; row < 7; ++row) {
        EXPECT_EQ(w.lblGallery[row]->text(), "") << row;
        EXPECT_FALSE(shown(w.icon360[row]) || shown(w.iconGallery[row])) << row;
    }

    w.cmdPrevious->click();
    EXPECT_EQ(colour(w.lblGallery[1]), red);
    EXPECT_EQ(colour(w.lblGallery[0]), white);
}

TEST_F(Wizard, SixGalleriesLeaveTheSeventhRowEmpty) {
    frmWizard& w = atFirstGallery();
    for (int g = 1; g <= 5; ++g)
        fill(w, QStringLiteral("Room %1").arg(g), g % 2, Answer::Yes);
    w.txtImageTitle_->setText(QStringLiteral("Room 6"));
    chooser.replies.push_back({true, 1, 2});
    w.cmdNext->click();
    ASSERT_EQ(w.WizardState(), WizardFSM::FinishPage);
    EXPECT_EQ(env.prompts.messages().count("Would you like to add another gallery?"), 5);
    for (std::size_t row = 0; row < 6; ++row)
        EXPECT_EQ(w.lblGallery[row]->text(), QStringLiteral("Room %1").arg(row + 1));
    EXPECT_EQ(colour(w.lblGallery[5]), QColor(255, 0, 0));
    EXPECT_TRUE(shown(w.icon360[5]));
    EXPECT_EQ(w.lblGallery[6]->text(), "");
    EXPECT_FALSE(shown(w.icon360[6]) || shown(w.iconGallery[6]));
}

TEST_F(Wizard, TheListShowsALongAddressWholeAboveAllSixGalleries) {
    const QString address = QStringLiteral("14 Harbour View Road, Kirribilli Point NSW 2061");
    frmWizard& w = start();
    w.txtAreaTitle_->setText(address);
    w.cmdNext->click();
    const QString longName = QStringLiteral("Master Bedroom with Walk-in Robe and Ensuite");
    for (int g = 1; g <= 5; ++g)
        fill(w, g == 2 ? longName : QStringLiteral("Room %1").arg(g), g % 2, Answer::Yes);
    w.txtImageTitle_->setText(QStringLiteral("Room 6"));
    chooser.replies.push_back({true, 1, 2});
    w.cmdNext->click();
    ASSERT_EQ(w.WizardState(), WizardFSM::FinishPage);

    // The whole address, over lines that each fit the label, with no tip needed.
    QLabel& label = *w.lblLocation;
    EXPECT_GT(label.text().count('\n'), 0);
    EXPECT_EQ(label.text().replace('\n', ' '), address);
    EXPECT_EQ(label.toolTip(), "");
    for (const QString& line : label.text().split('\n'))
        EXPECT_LE(label.fontMetrics().horizontalAdvance(line), label.width());
    EXPECT_GE(label.height(), label.fontMetrics().lineSpacing() * (label.text().count('\n') + 1));

    // The rows below it, the sixth still on the panel; a name too long for its row is cut and
    // kept whole in its tip.
    EXPECT_GE(w.iconGallery[0]->y(), label.geometry().bottom());
    EXPECT_LE(w.lblGallery[5]->geometry().bottom(), w.imgLeft[1]->geometry().bottom());
    EXPECT_EQ(w.lblGallery[1]->toolTip(), longName);
    EXPECT_EQ(w.lblGallery[0]->text(), "Room 1");
    EXPECT_EQ(w.lblGallery[0]->toolTip(), "");

    // Back to a one-line address: the list returns to its place.
    // From the finish page through the six galleries' pages.
    for (int page = 0; page < 7; ++page)
        w.cmdPrevious->click();
    ASSERT_EQ(w.WizardState(), WizardFSM::AddressPage);
    w.txtAreaTitle_->setText(QStringLiteral("12 Smith St"));
    w.cmdNext->click();
    EXPECT_EQ(w.lblLocation->text(), "12 Smith St");
    EXPECT_EQ(w.iconGallery[0]->y(), frmWizard::kFirstRowTop);
}

TEST_F(Wizard, SetMenuSetsTheFileMenuOnlyForZero) {
    frmWizard& w = start();
    const QList<QAction*> items = {main.mnuNew,    main.mnuOpen,   main.mnuWizard,  main.mnuSave,
                                   main.mnuSaveAs, main.mnuUpload, main.mnuOptions, main.mnuExit};
    for (QAction* a : items)
        a->setEnabled(a == main.mnuWizard || a == main.mnuSave || a == main.mnuUpload);
    w.SetMenu(1);
    EXPECT_TRUE(main.mnuSave->isEnabled());
    EXPECT_FALSE(main.mnuNew->isEnabled());

    // As the File menu opens with the wizard as the active child.
    main.RefreshFileMenu();
    for (QAction* a : items) {
        const bool expected =
            a == main.mnuNew || a == main.mnuOpen || a == main.mnuOptions || a == main.mnuExit;
        EXPECT_EQ(a->isEnabled(), expected) << a->text().toStdString();
    }
}

TEST_F(Wizard, CancelAnsweredYesClosesTheWizardAndSavesNothing) {
    frmWizard& w = atFirstGallery();
    const QPointer<frmWizard> alive(&w);
    env.prompts.answer(Answer::Yes);
    w.cmdCancel->click();
    EXPECT_EQ(env.prompts.messages(),
              QStringList({"Do you really want to exit the Pelorix Roamcraft Wizard?"}));
    QTRY_VERIFY(alive.isNull());
    EXPECT_FALSE(WizardRunning);
    EXPECT_TRUE(env.context.wizardWindow.isNull());
    EXPECT_TRUE(main.mnuWizard->isEnabled());
    EXPECT_TRUE(main.ToolButton(2)->isEnabled());
    EXPECT_TRUE(main.isEnabled());
    EXPECT_EQ(env.prompts.shown().size(), 1u);

    // The next Start opens a new wizard.
    frmWizard& again = start();
    EXPECT_EQ(again.WizardState(), WizardFSM::AddressPage);
    EXPECT_TRUE(WizardRunning);
}

TEST_F(Wizard, StartOnAnOpenWizardStartsOverWithoutAQuestion) {
    frmWizard& w = atFirstGallery();
    fill(w, QStringLiteral("Front"), 0, Answer::No);
    ASSERT_EQ(w.WizardState(), WizardFSM::FinishPage);
    env.prompts.clear();

    EXPECT_EQ(&start(), &w);
    EXPECT_EQ(main.mdiArea().subWindowList().size(), 1);
    EXPECT_TRUE(env.prompts.shown().empty());
    EXPECT_EQ(w.WizardState(), WizardFSM::AddressPage);
    EXPECT_EQ(w.Wizard().Location(1)->gallery(0).count(), 0);
    EXPECT_TRUE(shown(w.frmArea));
    EXPECT_EQ(w.txtAreaTitle_->text(), "");
    // Started over from the finish page, Next keeps its caption until a gallery page shows.
    EXPECT_EQ(w.cmdNext->text(), "&Finish");
    // No row of the dropped project remains in the list.
    EXPECT_EQ(w.lblGallery[0]->text(), "");
    EXPECT_FALSE(shown(w.iconGallery[0]));
}

TEST_F(Wizard, ClosingTheMainWindowDropsTheWizardButNotWhileAButtonRuns) {
    frmWizard& w = atFirstGallery();
    const QPointer<frmWizard> alive(&w);
    bool closed = true;
    w.txtImageTitle_->setText(QStringLiteral("Front"));
    // While the chooser is open: neither closing the program nor a new Start touches the
    // wizard that waits for it.
    chooser.during = [&] {
        closed = main.close();
        starter.Start(main);
    };
    w.cmdNext->click();
    EXPECT_FALSE(closed);
    EXPECT_EQ(w.WizardState(), WizardFSM::GalleryPage);
    EXPECT_EQ(w.Wizard().Location(1)->Name(), "12 Smith St, Perth");
    EXPECT_TRUE(WizardRunning);

    chooser.during = nullptr;
    EXPECT_TRUE(main.close());
    EXPECT_TRUE(env.prompts.shown().empty());
    QTRY_VERIFY(alive.isNull());
    EXPECT_FALSE(WizardRunning);
}

TEST_F(Wizard, TheWizardKeepsItsSizeBesideAMaximizedProjectWindow) {
    main.ClickToolbar(1);
    QMdiSubWindow* project = main.mdiArea().subWindowList().first();
    project->showMaximized();
    frmWizard& w = start();
    EXPECT_EQ(main.mdiArea().currentSubWindow(), w.frame());
    EXPECT_FALSE(w.frame()->isMaximized());
    EXPECT_EQ(w.size(), QSize(frmWizard::kWidth, frmWizard::kHeight));

    // Back to the wizard from the project window: its tool-bar state again.
    main.mdiArea().setActiveSubWindow(project);
    main.ToolButton(4)->setEnabled(true);
    main.mdiArea().setActiveSubWindow(w.frame());
    EXPECT_FALSE(main.ToolButton(4)->isEnabled());
    EXPECT_FALSE(w.frame()->isMaximized());
}

TEST_F(Wizard, FinishAsksForTheFileWithTheSharedDialog) {
    frmWizard& w = atFinishPage();
    main.ctlDialog.InitDir = QStringLiteral("/left/by/the/last/use");
    w.cmdNext->click(); // cancelled
    ASSERT_EQ(env.prompts.shown().size(), 1u);
    const ScriptedPrompts::Shown& dialog = env.prompts.shown()[0];
    EXPECT_EQ(dialog.kind, ScriptedPrompts::Kind::SaveFile);
    EXPECT_EQ(dialog.file.title, "Save As");
    EXPECT_EQ(dialog.file.filter, "Pelorix Roamcraft Project (*.ovo)");
    EXPECT_EQ(dialog.file.defaultSuffix, "ovo");
    EXPECT_EQ(dialog.file.fileName, "12 Smith St_ Perth");
    EXPECT_EQ(dialog.file.initialDir, "/left/by/the/last/use");

    // Cancelled: the finish page stays in state 6; Finish again, or Cancel answered No,
    // brings the dialog back.
    EXPECT_EQ(w.WizardState(), WizardFSM::FinishStep);
    EXPECT_TRUE(shown(w.frmFinish));
    w.cmdNext->click();
    env.prompts.answer(Answer::No);
    w.cmdCancel->click();
    QStringList kinds;
    for (const ScriptedPrompts::Shown& s : env.prompts.shown())
        kinds << (s.kind == ScriptedPrompts::Kind::SaveFile ? "dialog" : s.message.text);
    EXPECT_EQ(kinds,
              QStringList({"dialog", "dialog",
                           "Do you really want to exit the Pelorix Roamcraft Wizard?", "dialog"}));
    EXPECT_EQ(w.WizardState(), WizardFSM::FinishStep);
    EXPECT_TRUE(env.made.isEmpty());
}

TEST_F(Wizard, OnlyAPathHoldingDotOvoInItsOwnCaseIsSaved) {
    frmWizard& w = atFinishPage();
    const QString refused = env.base.path("12 Smith.OVO");
    env.prompts.reply(refused);
    w.cmdNext->click();
    EXPECT_FALSE(QFile::exists(refused));
    EXPECT_EQ(env.prompts.shown().size(), 1u);
    EXPECT_EQ(w.WizardState(), WizardFSM::FinishStep);

    const QPointer<frmWizard> alive(&w);
    const QString accepted = env.base.path("12 Smith.ovo.bak");
    env.prompts.reply(accepted);
    w.cmdNext->click();
    EXPECT_TRUE(testsupport::readFile(accepted).contains("<Location Title=\"12 Smith St, Perth\""));
    // The saved file opens in a project window, and the upload command runs on it: the fake
    // project window is not ready for upload, so the dispatcher's box shows.
    ASSERT_EQ(env.made.size(), 1);
    EXPECT_EQ(env.log.first(), "LoadFromFile " + accepted);
    EXPECT_EQ(env.prompts.messages(),
              QStringList({"Before uploading, you must complete and save all your "
                           "galleries/360 Virtual Tours."}));
    QTRY_VERIFY(alive.isNull());
    EXPECT_FALSE(WizardRunning);
    EXPECT_TRUE(main.isEnabled());
}

TEST_F(Wizard, AFailedSaveLeavesTheWizardInFrontOnItsFinishPage) {
    // As at start-up: an empty project window that can take the focus, then the wizard.
    main.ClickToolbar(1);
    env.made.first()->setFocusPolicy(Qt::StrongFocus);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    frmWizard& w = atFinishPage();
    const QPointer<frmWizard> alive(&w);
    // A folder that cannot be written, whoever runs the test: its parent is a file.
    QFile blocker(env.base.path("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    env.prompts.reply(env.base.path("blocker/project.ovo"));
    w.cmdNext->click();

    ASSERT_FALSE(env.prompts.messages().isEmpty());
    EXPECT_TRUE(env.prompts.messages().last().startsWith("ERROR: clsWizard.Save"));
    EXPECT_EQ(env.made.size(), 1) << "no project window opened for the file";
    EXPECT_EQ(w.WizardState(), WizardFSM::FinishStep);
    EXPECT_TRUE(shown(w.frmFinish));
    EXPECT_EQ(w.cmdNext->text(), "&Finish");
    EXPECT_EQ(env.context.wizardWindow, &w);
    EXPECT_EQ(w.Wizard().Location(1)->gallery(1)->Name(), "Lounge");
    EXPECT_EQ(w.Wizard().Filename(), "") << "the wizard's project took no name";
    EXPECT_TRUE(main.isEnabled());

    // The error boxes took the activation; as the main window gets it back, the wizard must
    // be the window in front, its Finish ready for Enter.
    {
        QWidget box;
        box.show();
        box.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    }
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    EXPECT_EQ(main.mdiArea().currentSubWindow(), w.frame());
    EXPECT_EQ(QApplication::focusWidget(), w.cmdNext);
    EXPECT_FALSE(main.ToolButton(4)->isEnabled()) << "the wizard's tool-bar state 6";

    // Finish again, into a folder that can be written: saved, opened, and the wizard is gone.
    const QString good = env.base.path("project.ovo");
    env.prompts.reply(good);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(testsupport::readFile(good).contains("<Gallery Title=\"Lounge\""));
    ASSERT_EQ(env.made.size(), 2);
    EXPECT_TRUE(env.log.contains("LoadFromFile " + good));
    QTRY_VERIFY(alive.isNull());
    EXPECT_FALSE(WizardRunning);
}

TEST_F(Wizard, KeysF1OpensTheHelpAndEnterPressesNext) {
    main.HelpFile = QStringLiteral("/opt/roamcraft/Roamcraft.hlp");
    frmWizard& w = start();
    QTest::keyClick(w.txtAreaTitle_, Qt::Key_F1);
    ASSERT_EQ(help.calls().size(), 1u);
    EXPECT_EQ(help.calls()[0].helpFile, "/opt/roamcraft/Roamcraft.hlp");
    EXPECT_EQ(help.calls()[0].topic, platform::HelpContents);

    QTest::keyClicks(w.txtAreaTitle_, QStringLiteral("12 Smith St"));
    QTest::keyClick(w.txtAreaTitle_, Qt::Key_Return);
    EXPECT_EQ(w.WizardState(), WizardFSM::GalleryPage);
}

TEST_F(Wizard, PicturesHaveTheirSizesAndAreDrawn) {
    const struct {
        const char* name;
        QPixmap picture;
        QSize size;
    } pictures[] = {
        {"welcome", WizardWelcomePicture(), {199, 287}},
        {"list panel", WizardListPanel(), {199, 289}},
        {"address", WizardAddressPicture(), {301, 172}},
        {"gallery", WizardGalleryPicture(), {300, 189}},
        {"finish", WizardFinishPicture(), {301, 168}},
        {"photo button", WizardPhotoButtonPicture(), {226, 37}},
    };
    for (const auto& p : pictures) {
        EXPECT_EQ(p.picture.size(), p.size) << p.name;
        const QImage image = p.picture.toImage();
        EXPECT_FALSE(image.hasAlphaChannel()) << p.name;
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 3)
            for (int x = 0; x < image.width(); x += 3)
                colours.insert(image.pixel(x, y));
        EXPECT_GT(colours.size(), 8) << p.name;
    }
}

} // namespace
