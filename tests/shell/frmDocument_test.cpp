/*
 * Tests the document window of the main window against a project saved to disk, using a fake
 * gallery view that logs what it opens. The fixture opens files and clicks tree nodes, and each
 * test checks the tree's keys, texts, tags and images. It also checks the tool-bar state, which
 * pane shows, the pane messages for files that are missing or cannot be opened, and the layout at
 * several window sizes. Further tests drive tool-bar commands, the close prompt, the File menu,
 * and a gallery built with the real chooser and compressor through scripted modal dialogs.
 */
#include "DocumentFixture.h"
#include "model/clsWizGallery.h"
#include "model/clsWizLocation.h"
#include "model/clsWizard.h"
#include "photos/ChooseImages.h"
#include "photos/PictureButton.h"
#include "photos/frmSelectImageType.h"
#include "platform/ImgX.h"
#include "shell/DocumentLayout.h"
#include "shell/DocumentPanes.h"
#include "shell/DocumentTree.h"
#include "shell/ShellHost.h"
#include "shell/frmDocument.h"
#include "shell/frmMain.h"
#include "shell/modOvoCreator.h"
#include "support/Files.h"
#include "support/ModalDriver.h"
#include "support/Photos.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Any 19-character phrase: the test stores it in the settings and scrambles its tour with it.
const QString kTourPhrase = QStringLiteral("Test-Tour-Phrase-19");

// A saved project of one location with a zoom gallery (two photos, its image in the project
// folder), a tour (three photos, its scrambled panorama in the project folder) and a gallery
// without photos.
struct SavedProject {
    // Writes the project XML, a zoom output file whose content the fake view never reads, and a
    // tour panorama scrambled with kTourPhrase. The tour can only be shown if the document
    // unscrambles it with the phrase the fixture stores.
    explicit SavedProject(const QString& folder)
        : dir(folder + "/projects/") {
        QDir().mkpath(dir + "OvoUpload/12 Elm St");
        QFile xml(file);
        EXPECT_TRUE(xml.open(QIODevice::WriteOnly));
        xml.write(
            R"(<Project UpLoadID="" Title="elm.ovo" ProgrammerURL="http://www.pelorix.com">)"
            R"(<Location Title="12 Elm St">)"
            R"(<Gallery Title="Front" Rows="1" Columns="2" Degrees="0" GalleryType="0" Uploaded="False">)"
            R"(<Image Title="/photos/a.jpg" Width="640" Height="480"/>)"
            R"(<Image Title="/photos/b.jpg" Width="640" Height="480"/></Gallery>)"
            R"(<Gallery Title="Lounge" Rows="1" Columns="3" Degrees="180" GalleryType="1" Uploaded="False">)"
            R"(<Image Title="/photos/c.jpg" Width="640" Height="480"/>)"
            R"(<Image Title="/photos/d.jpg" Width="640" Height="480"/>)"
            R"(<Image Title="/photos/e.jpg" Width="640" Height="480"/></Gallery>)"
            R"(<Gallery Title="Garden" Rows="0" Columns="0" Degrees="0" GalleryType="0" Uploaded="False"/>)"
            R"(</Location></Project>)");
        xml.close();
        QFile image(zoom);
        EXPECT_TRUE(image.open(QIODevice::WriteOnly));
        image.write("stands in for a JPEG 2000 image: the test's view does not read it");
        image.close();
        QImage panorama(2000, 120, QImage::Format_RGB32);
        panorama.fill(Qt::darkCyan);
        platform::ImgX img;
        img.LoadPicture(panorama);
        img.Scramble(kTourPhrase);
        img.SaveFile(tour, platform::ImgX::FormatTour);
    }
    QString dir;
    // These paths are built from dir, which is declared first and therefore set before them.
    QString file = dir + "elm.ovo";
    QString zoom = dir + "OvoUpload/12 Elm St/Front.ecw";
    QString tour = dir + "OvoUpload/12 Elm St/Lounge.ecw";
};

class Document : public DocumentWindowTest {
protected:
    // Passes the same phrase that SavedProject scrambles with, so the document can read the tour.
    Document()
        : DocumentWindowTest(kTourPhrase, {900, 700}) {}

    static QString selectedKey(frmDocument& doc) {
        QTreeWidgetItem* item = doc.treeGallery().currentItem();
        return item ? item->data(0, DocumentTree::KeyRole).toString() : QString();
    }

    // env belongs to the base class, which is built before this member, so its folder already
    // exists.
    SavedProject saved{env.base.path("p")};
};

// Keys nest, with L1 for the location and L1Gn for its galleries. Image 1 is a location, 2 a zoom
// gallery with photos, 3 a tour and 4 a gallery without photos.
TEST_F(Document, TreeAfterOpeningAFile) {
    frmDocument& doc = open(saved.file);
    EXPECT_EQ(doc.windowTitle(), "elm.ovo");
    struct {
        const char* key;
        const char* text;
        const char* tag;
        int image;
    } expected[] = {{"L1", "12 Elm St", "Location", 1},
                    {"L1G1", "Front", "Gallery", 2},
                    {"L1G2", "Lounge", "Gallery", 3},
                    {"L1G3", "Garden", "Gallery", 4}};
    for (const auto& e : expected) {
        QTreeWidgetItem* item = node(doc, e.key);
        ASSERT_NE(item, nullptr) << e.key;
        EXPECT_EQ(item->text(0), e.text);
        EXPECT_EQ(item->data(0, DocumentTree::TagRole).toString(), e.tag);
        EXPECT_EQ(item->data(0, DocumentTree::ImageRole).toInt(), e.image) << e.key;
    }
    EXPECT_EQ(node(doc, "L1G1")->parent(), node(doc, "L1"));
    // The first gallery is shown.
    EXPECT_EQ(selectedKey(doc), "L1G1");
    ASSERT_EQ(views.size(), 1);
    EXPECT_TRUE(views[0]->log.contains("OpenEx " + saved.zoom));
    // State 1 is a zoom gallery opened in the view.
    EXPECT_EQ(doc.ToolState(), 1);
    EXPECT_TRUE(doc.panes().pnlECW->isVisible());
}

TEST_F(Document, WhatEachNodeShows) {
    frmDocument& doc = open(saved.file);
    FakeView& view = *views[0];

    // A tour gives state 2 and its unscrambled panorama, whose size and colour match what
    // SavedProject wrote. The zoom view opens nothing for it.
    click(doc, "L1G2"); // the tour
    EXPECT_EQ(doc.ToolState(), 2);
    EXPECT_TRUE(doc.panes().pnl360->isVisible());
    EXPECT_FALSE(doc.panes().pnlECW->isVisible());
    EXPECT_EQ(doc.txtDegreesText(), "180");
    EXPECT_EQ(doc.ctl360Picture().size(), QSize(2000, 120));
    EXPECT_EQ(doc.ctl360Picture().pixelColor(5, 5), QColor(Qt::darkCyan));
    EXPECT_TRUE(view.file.isEmpty());
    EXPECT_TRUE(main.ToolButton(14)->isVisible());

    // A gallery without photos gives state 3 and leaves the tour pane showing.
    click(doc, "L1G3"); // no photos: the tour stays
    EXPECT_EQ(doc.ToolState(), 3);
    EXPECT_TRUE(doc.panes().pnl360->isVisible());

    click(doc, "L1");
    EXPECT_EQ(doc.ToolState(), 4);
    EXPECT_FALSE(doc.panes().pnl360->isVisible());
    EXPECT_FALSE(doc.panes().pnlECW->isVisible());

    view.log.clear();
    click(doc, "L1G1");
    EXPECT_EQ(view.log.filter("OpenEx").size(), 1);
    click(doc, "L1");
    // The view still holds this file, so selecting the gallery again does not call OpenEx a second
    // time.
    click(doc, "L1G1"); // already in the view: not opened again
    EXPECT_EQ(view.log.filter("OpenEx").size(), 1);
    EXPECT_EQ(doc.ToolState(), 1);
    EXPECT_TRUE(doc.panes().pnlECW->isVisible());

    // A file the view cannot open: the pane says so in place of the view, state 5.
    view.Close(true);
    view.canOpen = false;
    click(doc, "L1");
    click(doc, "L1G1");
    EXPECT_EQ(doc.ToolState(), 5);
    EXPECT_TRUE(doc.panes().pnlECW->isVisible());
    EXPECT_FALSE(view.widget()->isVisible());
    EXPECT_EQ(doc.panes().message(0),
              "This gallery's image cannot be opened: build it again with Choose Images.");

    // An output file gone from the disk: its pane says so, the state is kept.
    click(doc, "L1G2");
    QFile::remove(saved.tour);
    click(doc, "L1G3");
    click(doc, "L1G2");
    EXPECT_EQ(doc.ToolState(), 3);
    EXPECT_FALSE(doc.panes().pnlECW->isVisible());
    EXPECT_TRUE(doc.panes().pnl360->isVisible());
    EXPECT_EQ(doc.panes().message(1), "This tour cannot be shown: its file is missing. Join it "
                                      "again with Choose Images.");
}

TEST_F(Document, KeyboardMovesShowEachNode) {
    frmDocument& doc = open(saved.file);
    ASSERT_EQ(selectedKey(doc), "L1G1");
    // Arrow and Home keys change the current item, and that selects the node just as a click does.
    QTest::keyClick(&doc.treeGallery(), Qt::Key_Down);
    EXPECT_EQ(selectedKey(doc), "L1G2");
    EXPECT_EQ(doc.ToolState(), 2);
    QTest::keyClick(&doc.treeGallery(), Qt::Key_Home);
    EXPECT_EQ(selectedKey(doc), "L1");
    EXPECT_EQ(doc.ToolState(), 4);
}

TEST_F(Document, TourPanning) {
    frmDocument& doc = open(saved.file);
    click(doc, "L1G2");
    // The panorama is wider than its frame, so the scroll bar is shown.
    ASSERT_GT(doc.panes().ctl360->width(), doc.panes().pic360->width());
    EXPECT_TRUE(doc.panes().ctlScroll->isVisible());
    // Full travel is the panorama width minus the scroll bar width. A value of 100, the last one
    // in the loop, leaves the panorama at minus that travel.
    const int travel = doc.panes().ctl360->width() - doc.panes().ctlScroll->width();
    for (int value : {0, 50, 100}) {
        doc.panes().ctlScroll->setValue(value);
        EXPECT_EQ(doc.panes().ctl360->x(),
                  DocumentLayout::PanLeft(doc.panes().ctl360->width(),
                                          doc.panes().ctlScroll->width(), value));
    }
    EXPECT_EQ(doc.panes().ctl360->x(), -travel);
    doc.panes().ctlScroll->setValue(0);
    EXPECT_EQ(doc.panes().ctl360->x(), 0);
}

TEST_F(Document, TheHintLeavesTheGalleryInViewAtEverySize) {
    frmDocument& doc = open(saved.file);
    QLabel* hint = nullptr;
    // The hint label is found by its text, which starts with HINT:.
    for (QLabel* label : doc.panes().pnlECW->findChildren<QLabel*>())
        if (label->text().startsWith("HINT:"))
            hint = label;
    ASSERT_NE(hint, nullptr);
    QWidget& view = *views[0]->widget();
    // Maximized: the whole hint under the picture, and the tree and pane reach down to a
    // margin above the window's bottom edge.
    ASSERT_TRUE(doc.panes().pnlECW->isVisible());
    ASSERT_TRUE(main.mdiArea().currentSubWindow()->isMaximized());
    // Once maximized, both bottoms stay within 24 pixels of the window's bottom edge.
    EXPECT_LE(doc.height() - doc.treeGallery().geometry().bottom(), 24);
    EXPECT_LE(doc.height() - doc.panes().pnlECW->geometry().bottom(), 24);
    EXPECT_GE(hint->height(), hint->heightForWidth(hint->width()));
    EXPECT_GT(view.height(), hint->height());
    // The smallest window: the hint, wrapped onto many lines, is cut and the picture keeps room.
    QMdiSubWindow* sub = main.mdiArea().currentSubWindow();
    sub->showNormal();
    sub->resize(sub->minimumSize());
    // At the smallest size the zoom pane is the window width less 208 pixels.
    ASSERT_EQ(doc.panes().pnlECW->width(), sub->width() - 208);
    EXPECT_GE(view.height(), hint->height());
    EXPECT_LE(hint->geometry().bottom(), doc.panes().pnlECW->height());
}

TEST_F(Document, ARestoredWindowHasAUsableSize) {
    frmDocument& doc = open(saved.file);
    QMdiSubWindow* sub = main.mdiArea().currentSubWindow();
    const QSize area = main.mdiArea().viewport()->size();
    ASSERT_TRUE(sub->isMaximized());
    sub->showNormal();
    // Restoring from maximized uses DocumentLayout::NormalSize of the area's viewport, at least
    // three quarters of its width.
    EXPECT_EQ(sub->size(), DocumentLayout::NormalSize(area));
    EXPECT_GE(sub->width(), area.width() * 3 / 4);
    // The zoom pane holds the gallery's view and its hint whole.
    QWidget& view = *views[0]->widget();
    EXPECT_GT(view.height(), doc.panes().pnlECW->height() / 2);
    EXPECT_GT(view.width(), doc.panes().pnlECW->width() / 2);
}

TEST_F(Document, RightClickLeavesTheSelection) {
    frmDocument& doc = open(saved.file);
    ASSERT_EQ(selectedKey(doc), "L1G1");
    // A right click on the location opens the pop-up menu with New Image and without Delete Image,
    // and leaves the selected gallery as it is.
    click(doc, "L1", Qt::RightButton);
    EXPECT_EQ(selectedKey(doc), "L1G1");
    EXPECT_TRUE(main.mnuPopup->isVisible());
    EXPECT_TRUE(main.mnuNewImage->isVisible());
    EXPECT_FALSE(main.mnuDeleteImage->isVisible());
    main.mnuPopup->hide();
}

TEST_F(Document, OneLocationPerProject) {
    frmDocument& doc = open(saved.file);
    click(doc, "L1");
    // Command 110 adds a location and is refused with an information box, because the project
    // already has one.
    main.ClickToolbar(110);
    ASSERT_EQ(env.prompts.shown().size(), 1u);
    const platform::Message& m = env.prompts.shown()[0].message;
    EXPECT_EQ(m.text, "You can only create one property at a time");
    EXPECT_EQ(m.icon, platform::Icon::Information);
    EXPECT_EQ(selectedKey(doc), "L1G1");
}

TEST_F(Document, NewLocationOnANewProject) {
    // Command 1 makes a new, untitled project window in state 5.
    main.ClickToolbar(1);
    auto* doc = qobject_cast<frmDocument*>(main.mdiArea().currentSubWindow()->widget());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->windowTitle(), "Pelorix Roamcraft Project");
    EXPECT_EQ(doc->ToolState(), 5);
    // The queued reply fills the input box that the next command opens.
    env.prompts.reply("12 Elm St");
    main.ClickToolbar(110);
    ASSERT_EQ(env.prompts.shown().size(), 1u);
    EXPECT_EQ(env.prompts.shown()[0].input.prompt, "Please enter a name for this Property Address");
    EXPECT_EQ(env.prompts.shown()[0].input.title, "New Property Address");
    EXPECT_EQ(selectedKey(*doc), "L1");
    EXPECT_EQ(doc->ToolState(), 4);
    // The new location is selected in state 4, and the tree counts as changed.
    EXPECT_TRUE(doc->TreeChanged());
}

TEST_F(Document, DeleteQuestionsAndDeleteLocation) {
    frmDocument& doc = open(saved.file);
    // Command 9 deletes the selected gallery after a Yes/No question with No as the default. No
    // leaves the node and the tree unchanged.
    env.prompts.answer(platform::Answer::No);
    main.ClickToolbar(9);
    ASSERT_EQ(env.prompts.shown().size(), 1u);
    const platform::Message& m = env.prompts.shown()[0].message;
    EXPECT_EQ(m.text, "Delete Gallery \"Front\"?");
    EXPECT_EQ(m.buttons, platform::Buttons::YesNo);
    EXPECT_EQ(m.defaultButton, platform::Answer::No);
    EXPECT_EQ(m.title, "Pelorix Roamcraft");
    EXPECT_NE(node(doc, "L1G1"), nullptr);
    EXPECT_FALSE(doc.TreeChanged());

    click(doc, "L1G2");
    env.prompts.answer(platform::Answer::Yes);
    main.ClickToolbar(9);
    // A tour is called a Virtual Tour in the question. After the delete the selection moves to the
    // location, state 4.
    EXPECT_EQ(env.prompts.messages().last(), "Delete Virtual Tour \"Lounge\"?");
    EXPECT_EQ(node(doc, "L1G2"), nullptr);
    EXPECT_EQ(selectedKey(doc), "L1");
    EXPECT_EQ(doc.ToolState(), 4);
    EXPECT_TRUE(doc.TreeChanged());

    // Delete Location with a gallery selected takes the location's own node and its galleries.
    click(doc, "L1G3");
    // Command 111 asks nothing; only the two earlier questions are counted, and the whole location
    // goes.
    main.ClickToolbar(111);
    EXPECT_EQ(doc.treeGallery().topLevelItemCount(), 0);
    EXPECT_EQ(env.prompts.messages().size(), 2);
}

TEST_F(Document, ClosePrompt) {
    frmDocument& doc = open(saved.file);
    QMdiSubWindow* sub = main.mdiArea().currentSubWindow();

    // Cancel: the window stays, with state 5.
    env.prompts.answer(platform::Answer::Cancel);
    // Cancel on the save question refuses the close. The test expects state 5 all the same.
    EXPECT_FALSE(sub->close());
    ASSERT_EQ(env.prompts.shown().size(), 1u);
    const platform::Message& m = env.prompts.shown()[0].message;
    EXPECT_EQ(m.text, "Do you want to save any changes made?");
    EXPECT_EQ(m.title, "Save Changes");
    EXPECT_EQ(m.buttons, platform::Buttons::YesNoCancel);
    EXPECT_EQ(m.defaultButton, platform::Answer::Yes);
    EXPECT_EQ(doc.ToolState(), 5);
    EXPECT_EQ(main.mdiArea().subWindowList().size(), 1);
}

TEST_F(Document, ClosePromptNoClosesWithoutSaving) {
    open(saved.file);
    QMdiSubWindow* sub = main.mdiArea().currentSubWindow();
    const QByteArray before = testsupport::readFile(saved.file);
    const QDateTime written = QFileInfo(saved.file).lastModified();
    env.prompts.answer(platform::Answer::No);
    EXPECT_TRUE(sub->close());
    ASSERT_EQ(env.prompts.shown().size(), 1u);
    EXPECT_EQ(env.prompts.shown()[0].message.text, "Do you want to save any changes made?");
    EXPECT_EQ(testsupport::readFile(saved.file), before);
    EXPECT_EQ(QFileInfo(saved.file).lastModified(), written);
    EXPECT_TRUE(QFile::exists(saved.zoom)) << "its output stays where it is";
    // The closed sub-window is deleted later, so deferred deletes are flushed before the list is
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main.mdiArea().subWindowList().isEmpty());
    // Row 5 of the tool-bar table disables button 4, which is what this checks.
    EXPECT_FALSE(main.ToolButton(4)->isEnabled()) << "tool-bar state 5";
}

TEST_F(Document, FileMenuFollowsModifiedAndUploadReadiness) {
    // A project whose only gallery has its output in the project folder: ready for upload.
    const QString ready = saved.dir + "ready.ovo";
    QFile xml(ready);
    ASSERT_TRUE(xml.open(QIODevice::WriteOnly));
    xml.write(
        R"(<Project UpLoadID="" Title="ready.ovo" ProgrammerURL="http://www.pelorix.com">)"
        R"(<Location Title="12 Elm St">)"
        R"(<Gallery Title="Front" Rows="1" Columns="1" Degrees="0" GalleryType="0" Uploaded="False">)"
        R"(<Image Title="/photos/a.jpg" Width="640" Height="480"/></Gallery>)"
        R"(</Location></Project>)");
    xml.close();
    // One letter per item in the order New, Open, Wizard, Save, Save As, Upload, Options, Exit.
    const auto menu = [this] {
        main.RefreshFileMenu();
        QString s;
        for (QAction* a : {main.mnuNew, main.mnuOpen, main.mnuWizard, main.mnuSave, main.mnuSaveAs,
                           main.mnuUpload, main.mnuOptions, main.mnuExit})
            s += a->isEnabled() ? 'E' : 'D';
        return s;
    };
    // WizardRunning is shared state, so it is reset at the end for later tests.
    WizardRunning = true; // the Wizard item is enabled all the same

    main.ClickToolbar(1);
    // A new project has nothing to save and nothing to upload.
    EXPECT_EQ(menu(), "EEEDEDEE") << "a new project: nothing to save";
    env.prompts.reply("12 Elm St");
    main.ClickToolbar(110);
    EXPECT_EQ(menu(), "EEEEEDEE") << "a location added";
    open(saved.file);
    EXPECT_EQ(menu(), "EEEEEDEE") << "read from its file; Garden has no output";
    open(ready);
    // ready.ovo has one gallery and its expected output exists, so Upload is enabled as well.
    EXPECT_EQ(menu(), "EEEEEEEE") << "every gallery built and saved";
    WizardRunning = false;
}

TEST_F(Document, YesSavesTheClosingWindowsProjectAndAFailedSaveKeepsItOpen) {
    frmDocument& opened = open(saved.file);
    QMdiSubWindow* openedSub = main.mdiArea().currentSubWindow();
    main.ClickToolbar(1); // a second window, now the active one
    auto* fresh = qobject_cast<frmDocument*>(main.mdiArea().currentSubWindow()->widget());
    ASSERT_NE(fresh, &opened);
    // Removing the file proves that the Yes below writes it again.
    ASSERT_TRUE(QFile::remove(saved.file));

    env.prompts.answer(platform::Answer::Yes);
    // Yes saves the window being closed, which is not the active one, to its own file, so no Save
    // As dialog is needed.
    EXPECT_TRUE(openedSub->close());
    EXPECT_TRUE(QFile::exists(saved.file));
    EXPECT_EQ(env.prompts.shown().size(), 1u); // no Save As for the active, unnamed project

    // A never-saved project: Yes goes to Save As; cancelling it keeps the window open.
    env.prompts.reply("12 Elm St"); // location name
    main.ClickToolbar(110);
    QMdiSubWindow* freshSub = main.mdiArea().currentSubWindow();
    // Clearing the prompts makes index 1 the Save As dialog that follows the Yes. No file name is
    // queued, so the dialog is cancelled.
    env.prompts.clear();
    env.prompts.answer(platform::Answer::Yes);
    EXPECT_FALSE(freshSub->close());
    ASSERT_EQ(env.prompts.shown().size(), 2u);
    EXPECT_EQ(env.prompts.shown()[1].kind, platform::ScriptedPrompts::Kind::SaveFile);
    EXPECT_EQ(main.mdiArea().subWindowList().size(), 1);
}

TEST_F(Document, AWindowKeepsOpenAndTheMainWindowComesBackWhileItsCommandRuns) {
    frmDocument& doc = open(saved.file);
    QMdiSubWindow* sub = main.mdiArea().currentSubWindow();
    struct Chooser : PhotoChooser {
        bool makeGallery(clsWizGallery&) override {
            main->setEnabled(false);
            // The || stops at the first close that succeeds, so the main window's close is tried
            // only if the sub-window refuses.
            closed = sub->close() || main->close();
            return false;
        }
        frmMain* main = nullptr;
        QMdiSubWindow* sub = nullptr;
        bool closed = true;
    } chooser;
    chooser.main = &main;
    chooser.sub = sub;
    env.subsystems.chooser = &chooser;
    click(doc, "L1G3");
    main.ClickToolbar(8);
    // Both closes are refused while the command runs, and the main window is enabled again
    // afterwards. The chooser returned false, so the gallery keeps state 3.
    EXPECT_FALSE(chooser.closed);
    EXPECT_TRUE(env.prompts.shown().empty());
    EXPECT_EQ(main.mdiArea().subWindowList().size(), 1);
    EXPECT_TRUE(main.isEnabled());
    EXPECT_EQ(doc.ToolState(), 3);
}

TEST_F(Document, NewGalleryIsNamedFilledAndShown) {
    frmDocument& doc = open(saved.file);
    struct Chooser : PhotoChooser {
        bool makeGallery(clsWizGallery& gallery) override {
            ++calls;
            gallery.GalType(1);
            gallery.NewImage();
            return true;
        }
        int calls = 0;
    } chooser;
    struct Stitcher : Joiner {
        // The increment always makes the result true, so every join reports success and is
        // counted.
        bool StitchImages(clsWizGallery&) override { return ++calls > 0; }
        int calls = 0;
    } joiner;
    env.subsystems.chooser = &chooser;
    env.subsystems.joiner = &joiner;

    click(doc, "L1");
    // No reply is queued, so the input box is cancelled and neither the gallery nor the chooser
    // call happens.
    main.ClickToolbar(7); // the input box is cancelled: nothing is made
    EXPECT_EQ(node(doc, "L1G4"), nullptr);
    EXPECT_EQ(chooser.calls, 0);

    env.prompts.reply("Kitchen");
    main.ClickToolbar(7);
    const auto& input = env.prompts.shown().back().input;
    EXPECT_EQ(input.prompt, "Please enter a name for this Gallery");
    EXPECT_EQ(input.title, "New Gallery");
    QTreeWidgetItem* kitchen = node(doc, "L1G4");
    ASSERT_NE(kitchen, nullptr);
    EXPECT_EQ(kitchen->text(0), "Kitchen");
    EXPECT_EQ(kitchen->parent(), node(doc, "L1"));
    EXPECT_EQ(selectedKey(doc), "L1G4");
    EXPECT_EQ(chooser.calls, 1);
    // The chooser set type 1, a tour, so the joiner was called once and the node's image is 3.
    EXPECT_EQ(joiner.calls, 1);
    EXPECT_EQ(kitchen->data(0, DocumentTree::ImageRole).toInt(), 3);
    // A tour without its panorama file yet: its pane says so, the state stays.
    EXPECT_TRUE(doc.panes().pnl360->isVisible());
    // The stub joiner writes no panorama, so the tour pane reports it as not joined yet.
    EXPECT_EQ(doc.panes().message(1),
              "This tour is not joined yet: give it photos with Choose Images.");
}

TEST_F(Document, ChooseImagesFillsANewZoomGalleryThatIsBuiltAndShown) {
    const QString photos = env.base.path("photos");
    QDir().mkpath(photos);
    for (const char* name : {"hall.jpg", "porch.jpg", "stairs.jpg"})
        testsupport::writePhoto(photos, name, 800, 600);
    env.set("ImageDir", photos);
    // The real compressor program makes the gallery's output; ROAMCRAFT_BIN_DIR comes from the
    // build.
    env.set("Program", QStringLiteral(ROAMCRAFT_BIN_DIR "/roamcraft-ecw-compress"));
    ShellHost host(env.context);
    ChooseImages chooser(env.base.services, host);
    env.subsystems.chooser = &chooser;
    frmDocument& doc = open(saved.file);
    click(doc, "L1G3");

    // Each handler runs on the next dialog of its type, in order: first the image type, where the
    // first option is the zoom gallery, then the file chooser.
    testsupport::ModalDriver modal;
    modal.next<frmSelectImageType>([](frmSelectImageType& w) {
        w.optImageType[0]->click();
        w.cmdOK->click();
    });
    modal.next<frmCompress>([](frmCompress& w) {
        w.lstAvailableFiles->setCurrentItem(w.lstAvailableFiles->topLevelItem(0));
        // Three Adds from the first item give the three photos in the order that the Files check
        // expects.
        for (int i = 0; i < 3; ++i)
            w.cmdAdd->click();
        w.cmdOK->click();
    });
    // Three photos need a 2 by 2 grid, which holds four, so the chooser warns. No is the answer
    // expected by the checks that follow.
    env.prompts.answer(platform::Answer::No); // three photos do not fill their grid
    main.ClickToolbar(8);

    ASSERT_FALSE(env.prompts.shown().empty());
    EXPECT_TRUE(env.prompts.shown()[0].message.text.startsWith(
        "The number of photos you have selected will not"));
    // Location and gallery indices here start at 1, so gallery 3 is Garden.
    const std::shared_ptr<clsWizGallery> garden = doc.Wizard().Location(1)->gallery(3).get();
    ASSERT_NE(garden, nullptr);
    EXPECT_EQ(garden->GalType(), 0);
    EXPECT_EQ(garden->Files(),
              (QStringList{photos + "/hall.jpg", photos + "/porch.jpg", photos + "/stairs.jpg"}));
    EXPECT_EQ(garden->Rows(), 2);
    EXPECT_EQ(garden->Columns(), 2);
    EXPECT_TRUE(garden->compressed());
    ASSERT_FALSE(garden->Source().isEmpty());
    EXPECT_TRUE(QFileInfo(garden->Source()).size() > 0);
    ASSERT_FALSE(views.isEmpty());
    // The last view opened the built output, and the node's image is now 2, a zoom gallery.
    EXPECT_EQ(views.back()->file, garden->Source());
    EXPECT_EQ(node(doc, "L1G3")->data(0, DocumentTree::ImageRole).toInt(), 2);
    EXPECT_TRUE(doc.panes().pnlECW->isVisible());
    EXPECT_TRUE(main.isEnabled());
}

} // namespace
