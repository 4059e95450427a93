/*
 * Drives the frmCompress chooser end to end through the Chooser fixture. answerType sets the reply
 * to the gallery-type question that comes first, inChooser runs a step against the open window,
 * and makeGallery reports whether OK filled the gallery. Type 0 is the zoom gallery, with a row
 * and column grid, at most 25 photos and a warning when the grid is not full; type 1 is the tour,
 * which has none of these. The tests follow the selected list, the automatic and manual grid, the
 * options frame, folder and drive navigation, and what the window keeps between calls after OK or
 * Cancel.
 */
#include "ChooserFixtures.h"
#include "support/Permissions.h"

#include <QToolButton>

namespace {

using namespace choosertest;

TEST_F(Chooser, ListsTheFolderAndAddsMovingOnOrNot) {
    answerType(0);
    inChooser([&](frmCompress& w) {
        EXPECT_EQ(w.windowTitle(), "Choose Images for Kitchen");
        EXPECT_EQ(w.dlb->Path(), folder);
        EXPECT_EQ(w.drv->currentText(), "/");
        EXPECT_EQ(texts(w.lstAvailableFiles), (QStringList{"a.JPG", "c.jpg"}));
        EXPECT_EQ(w.lblSelectedFiles->text(), "No Photos Selected");
        EXPECT_FALSE(w.cmdOK->isEnabled());
        EXPECT_EQ(w.txtRows->text(), "0");
        EXPECT_EQ(w.txtColumns->text(), "0");

        click(w.cmdAdd); // nothing highlighted: nothing added
        EXPECT_TRUE(texts(w.lstSelectedFiles).isEmpty());
        click(w.lstAvailableFiles, "a.JPG");
        click(w.cmdAdd);
        // Adding moves the highlight to the next entry and keeps the focus on the available list,
        // so repeated Add clicks walk down it.
        EXPECT_EQ(current(w.lstAvailableFiles), "c.jpg");
        EXPECT_TRUE(w.lstAvailableFiles->hasFocus());
        click(w.cmdAdd); // the last entry: added, and then nothing is highlighted
        EXPECT_EQ(current(w.lstAvailableFiles), "");
        // Nothing is highlighted now, so this click adds nothing; c.jpg was added by the one
        // before.
        click(w.cmdAdd);
        EXPECT_EQ(texts(w.lstSelectedFiles), (QStringList{"a.JPG", "c.jpg"}));

        add(w, "a.JPG"); // the same photo again; the highlight stays
        EXPECT_EQ(current(w.lstAvailableFiles), "a.JPG");
        // The selected list allows duplicates; each entry keeps its full path as its tag, and the
        // one just added becomes current.
        EXPECT_EQ(texts(w.lstSelectedFiles), (QStringList{"a.JPG", "c.jpg", "a.JPG"}));
        EXPECT_EQ(tags(w.lstSelectedFiles),
                  (QStringList{folder + "/a.JPG", folder + "/c.jpg", folder + "/a.JPG"}));
        EXPECT_EQ(w.lstSelectedFiles->currentItem(), w.lstSelectedFiles->topLevelItem(2));
        EXPECT_EQ(w.lblSelectedFiles->text(), "3 Photos Selected");
        EXPECT_TRUE(w.cmdOK->isEnabled());

        click(w.lstSelectedFiles, "c.jpg");
        w.cmdOK->setFocus();
        click(w.cmdRemove); // the last entry is highlighted, the list takes the focus
        EXPECT_EQ(texts(w.lstSelectedFiles), (QStringList{"a.JPG", "a.JPG"}));
        EXPECT_EQ(w.lstSelectedFiles->currentItem(), w.lstSelectedFiles->topLevelItem(1));
        EXPECT_TRUE(w.lstSelectedFiles->hasFocus());
        w.cmdOK->setFocus();
        // A double click on a selected entry removes it, as Remove does; with one photo left the
        // grid becomes one row.
        doubleClick(w.lstSelectedFiles, "a.JPG");
        EXPECT_EQ(texts(w.lstSelectedFiles), QStringList{"a.JPG"});
        EXPECT_EQ(w.lblSelectedFiles->text(), "1 Photo Selected");
        EXPECT_EQ(w.txtRows->text(), "1");

        click(w.lstAvailableFiles, "c.jpg");
        click(w.cmdAdd);
        click(w.cmdOK);
    });
    EXPECT_TRUE(chooser.makeGallery(gallery));
    EXPECT_TRUE(env.prompts.shown().empty()) << "two photos fill their grid";
    EXPECT_EQ(gallery.GalType(), 0);
    EXPECT_EQ(gallery.Files(), (QStringList{folder + "/a.JPG", folder + "/c.jpg"}));
    EXPECT_EQ(gallery.Image(2)->width(), 48);
    EXPECT_EQ(gallery.Rows(), 1);
    EXPECT_EQ(gallery.Columns(), 2);
    // TargetSize 1024 comes with the default Medium height; choosing Small gives 800 in a later
    // test.
    EXPECT_EQ(gallery.TargetSize(), 1024);
    // host.enables stays 0 after OK; each cancelled call in the next test adds one.
    EXPECT_EQ(host.enables, 0);
}

TEST_F(Chooser, TheTypeQuestionComesFirstAndCancelPutsTheTypeBack) {
    answerType(-1); // the chooser is not shown at all
    EXPECT_FALSE(chooser.makeGallery(gallery));
    EXPECT_EQ(gallery.GalType(), 0);
    EXPECT_EQ(host.enables, 1);

    answerType(1);
    inChooser([](frmCompress& w) {
        EXPECT_TRUE(w.chkPartial360->isVisible());
        EXPECT_FALSE(w.txtRows->isVisible());
        add(w, "a.JPG");
        QTest::keyClick(&w, Qt::Key_Escape);
    });
    EXPECT_FALSE(chooser.makeGallery(gallery));
    EXPECT_EQ(gallery.GalType(), 0);
    // Cancel leaves the gallery without photos and puts its type back to 0, even though the tour
    // was answered.
    EXPECT_EQ(gallery.Image(0).count(), 0);
    EXPECT_EQ(host.enables, 2);
    EXPECT_EQ(chooser.window(), nullptr) << "Cancel closes the window";
}

TEST_F(Chooser, AGalleryWithPhotosIsNotAskedItsTypeAndEveryOKRebuildsIt) {
    gallery.GalType(1);
    gallery.NewImage();
    gallery.Image(1)->Filename(folder + "/c.jpg");
    gallery.compressed(true);
    gallery.Uploaded(true);
    // A gallery that already holds c.jpg skips the type question and fills the selected list from
    // its files.
    inChooser([&](frmCompress& w) {
        EXPECT_EQ(texts(w.lstSelectedFiles), QStringList{"c.jpg"});
        EXPECT_EQ(tags(w.lstSelectedFiles), QStringList{folder + "/c.jpg"});
        click(w.cmdOK);
    });
    EXPECT_TRUE(chooser.makeGallery(gallery));
    EXPECT_EQ(gallery.GalType(), 1);
    EXPECT_EQ(gallery.Files(), QStringList{folder + "/c.jpg"});
    // OK clears compressed and Uploaded even though the photos are unchanged, so the gallery is
    // rebuilt.
    EXPECT_FALSE(gallery.compressed());
    EXPECT_FALSE(gallery.Uploaded());
    // The tour's Degrees is 360 when Partial 360 is left unchecked.
    EXPECT_EQ(gallery.Degrees(), 360);
    EXPECT_EQ(gallery.TargetSize(), 3);
}

TEST_F(Chooser, OKKeepsTheWindowForTheNextCallAndCancelStartsAfresh) {
    QDir().mkpath(folder + "/more");
    testsupport::writePhoto(folder + "/more", "m.jpg", 40, 30);
    answerType(0);
    inChooser([&](frmCompress& w) {
        doubleClick(w.dlb, "more");
        EXPECT_EQ(w.dlb->Path(), folder + "/more");
        EXPECT_EQ(texts(w.lstAvailableFiles), QStringList{"m.jpg"});
        click(w.chkAdvancedOptions);
        w.ctlTargetHeight->setCurrentIndex(w.ctlTargetHeight->findText("Small"));
        add(w, "m.jpg", 4);
        // Four photos are added and the down arrow takes the rows to 1; the gallery is made with 1
        // row and 2 columns.
        click(w.ctlRows->down());
        EXPECT_EQ(w.txtRows->text(), "1");
        click(w.cmdOK);
    });
    EXPECT_TRUE(chooser.makeGallery(gallery));
    EXPECT_EQ(gallery.Rows(), 1);
    EXPECT_EQ(gallery.Columns(), 2);
    EXPECT_EQ(gallery.TargetSize(), 800);

    clsWizGallery second(env.services);
    answerType(0);
    // The window is kept after OK: the second call opens in the folder and with the options last
    // used, but the selected list comes from the new, empty gallery.
    inChooser([&](frmCompress& w) {
        EXPECT_EQ(w.dlb->Path(), folder + "/more");
        EXPECT_EQ(texts(w.lstAvailableFiles), QStringList{"m.jpg"});
        EXPECT_TRUE(w.chkAdvancedOptions->isChecked());
        EXPECT_EQ(w.ctlTargetHeight->currentText(), "Small");
        EXPECT_TRUE(texts(w.lstSelectedFiles).isEmpty()) << "the new gallery's photos";
        click(w.cmdCancel);
    });
    EXPECT_FALSE(chooser.makeGallery(second));

    // Cancel resets the window: the next call starts in the fixture folder with the default
    // options, Medium and 180°.
    answerType(0);
    inChooser([&](frmCompress& w) {
        EXPECT_EQ(w.dlb->Path(), folder);
        EXPECT_FALSE(w.chkAdvancedOptions->isChecked());
        EXPECT_FALSE(w.ctlRows->isVisible());
        EXPECT_EQ(w.ctlTargetHeight->currentText(), "Medium");
        EXPECT_EQ(w.ctlDegrees->currentText(), "180°");
        click(w.cmdCancel);
    });
    EXPECT_FALSE(chooser.makeGallery(second));
}

TEST_F(Chooser, TheFillWarningAsksAZoomGalleryOnly) {
    answerType(0);
    inChooser([&](frmCompress& w) {
        // Three photos make a 2 x 2 grid with one cell empty, which raises the fill question; Yes
        // keeps the window open with nothing stored, and No accepts the selection.
        add(w, "a.JPG", 3);
        env.prompts.answer(Answer::Yes);
        click(w.cmdOK);
        EXPECT_TRUE(w.isVisible()) << "Yes: the user changes the selection";
        EXPECT_EQ(gallery.Image(0).count(), 0);
        env.prompts.answer(Answer::No);
        click(w.cmdOK);
    });
    EXPECT_TRUE(chooser.makeGallery(gallery));
    ASSERT_EQ(env.prompts.shown().size(), 2u);
    const platform::Message& question = env.prompts.shown()[0].message;
    EXPECT_EQ(question.text, "The number of photos you have selected will not\r\n"
                             "fill the photo gallery completely.\r\n"
                             "Your gallery would look better if you filled the gallery "
                             "completely.\r\n"
                             "Would you like to add or remove some photos to fill the grid?");
    EXPECT_EQ(question.title, "Pelorix Roamcraft");
    EXPECT_EQ(question.icon, platform::Icon::None);
    EXPECT_EQ(question.buttons, platform::Buttons::YesNo);
    // No is the default button, so Enter on the question accepts the partial grid.
    EXPECT_EQ(question.defaultButton, Answer::No);
    EXPECT_EQ(gallery.Image(0).count(), 3);
    EXPECT_EQ(gallery.Rows(), 2);
    EXPECT_EQ(gallery.Columns(), 2);

    clsWizGallery tour(env.services);
    answerType(1);
    inChooser([](frmCompress& w) {
        add(w, "a.JPG", 3);
        click(w.cmdOK);
    });
    EXPECT_TRUE(chooser.makeGallery(tour));
    // The tour call adds no third prompt: both prompts shown came from the zoom gallery.
    EXPECT_EQ(env.prompts.shown().size(), 2u) << "a tour is never asked";
}

TEST_F(Chooser, TwentyFivePhotosAtMostForAZoomGallery) {
    answerType(0);
    inChooser([](frmCompress& w) {
        // The 26th add is refused for a zoom gallery; 25 photos make a 5 x 5 grid, which is full,
        // so OK asks nothing.
        add(w, "a.JPG", 26);
        EXPECT_EQ(w.lstSelectedFiles->topLevelItemCount(), 25);
        EXPECT_EQ(w.lblSelectedFiles->text(), "25 Photos Selected");
        EXPECT_EQ(w.txtRows->text(), "5");
        click(w.cmdOK);
    });
    EXPECT_TRUE(chooser.makeGallery(gallery));
    EXPECT_TRUE(env.prompts.shown().empty());
    EXPECT_EQ(gallery.Image(0).count(), 25);

    clsWizGallery tour(env.services);
    answerType(1);
    inChooser([](frmCompress& w) {
        add(w, "c.jpg", 26);
        // A tour takes all 26.
        EXPECT_EQ(w.lstSelectedFiles->topLevelItemCount(), 26);
        click(w.cmdOK);
    });
    EXPECT_TRUE(chooser.makeGallery(tour));
    EXPECT_EQ(tour.Image(0).count(), 26);
}

TEST_F(Chooser, TheOptionsFrameFollowsTheTypeAndTheCheckBoxes) {
    answerType(1);
    inChooser([](frmCompress& w) {
        EXPECT_FALSE(w.ctlDegrees->isVisible());
        EXPECT_FALSE(w.chkPreprocess->isVisible());
        click(w.chkPartial360);
        EXPECT_TRUE(w.ctlDegrees->isVisible());
        EXPECT_TRUE(w.lblDegrees->isVisible());
        click(w.chkAdvancedOptions);
        EXPECT_TRUE(w.chkPreprocess->isVisible());
        EXPECT_FALSE(w.ctlRows->isVisible()) << "a tour never shows the grid";
        EXPECT_EQ(w.chkPreprocess->text(), "Optimise Tour Images ");
        click(w.chkPreprocess);
        w.ctlDegrees->setCurrentIndex(w.ctlDegrees->findText("90°"));
        add(w, "a.JPG", 2);
        click(w.cmdOK);
    });
    EXPECT_TRUE(chooser.makeGallery(gallery));
    // InComplete, Degrees and PreProcess follow the Partial 360 box, the 90° choice and the
    // Optimise Tour Images box.
    EXPECT_TRUE(gallery.InComplete());
    EXPECT_EQ(gallery.Degrees(), 90);
    EXPECT_TRUE(gallery.PreProcess());

    clsWizGallery zoom(env.services);
    answerType(0);
    inChooser([](frmCompress& w) {
        // The check boxes carry over from the last OK; a zoom gallery shows none of the tour's.
        EXPECT_TRUE(w.chkAdvancedOptions->isChecked());
        EXPECT_FALSE(w.chkPartial360->isVisible());
        EXPECT_FALSE(w.ctlDegrees->isVisible());
        EXPECT_FALSE(w.chkPreprocess->isVisible());
        EXPECT_TRUE(w.ctlRows->isVisible());
        EXPECT_TRUE(w.ctlTargetHeight->isVisible());
        add(w, "a.JPG", 20);
        // Twenty photos give 5 rows automatically; one click down makes it 4 rows of 5 columns.
        EXPECT_EQ(w.txtRows->text(), "5");
        click(w.ctlRows->down());
        EXPECT_EQ(w.txtRows->text(), "4");
        EXPECT_EQ(w.txtColumns->text(), "5");
        add(w, "a.JPG"); // the automatic grid comes back
        EXPECT_EQ(w.txtRows->text(), "5");
        click(w.lstSelectedFiles, "a.JPG");
        click(w.cmdRemove);
        // After the removal the count is 20 again and the automatic grid is back at 5 rows, so
        // this down click sets the 4 x 5 grid that OK stores.
        click(w.ctlRows->down());
        click(w.cmdOK);
    });
    EXPECT_TRUE(chooser.makeGallery(zoom));
    EXPECT_TRUE(env.prompts.shown().empty()) << "20 photos give no warning";
    EXPECT_EQ(zoom.Rows(), 4);
    EXPECT_EQ(zoom.Columns(), 5);
}

TEST_F(Chooser, FoldersAndDrives) {
    QDir().mkpath(folder + "/sub/deeper");
    QDir().mkpath(folder + "/.hidden");
    const QString gone = env.path("unplugged");
    QDir().mkpath(gone);
    answerType(0);
    inChooser([&](frmCompress& w) {
        // The path from its drive's root down, then the sub-folders, hidden ones left out.
        QStringList levels;
        for (QTreeWidgetItemIterator it(w.dlb); *it; ++it)
            levels << (*it)->data(0, FolderList::PathRole).toString();
        QStringList expected{"/"};
        // mid(1) drops the leading slash so the split yields no empty first name: a folder /tmp/x
        // gives tmp and x, and expected becomes /, /tmp, /tmp/x.
        const QStringList names = folder.mid(1).split('/');
        QString path;
        for (const QString& name : names)
            expected << (path += "/" + name);
        // Below the folder come its entries d.jpg and sub; .hidden is absent from the expected
        // list.
        expected << folder + "/d.jpg" << folder + "/sub";
        EXPECT_EQ(levels, expected);

        click(w.dlb, "sub"); // a single click only highlights
        EXPECT_EQ(w.dlb->Path(), folder);
        QTest::keyClick(w.dlb, Qt::Key_Return);
        EXPECT_TRUE(w.isVisible()) << "Enter opens the folder, it does not press OK";
        EXPECT_EQ(w.dlb->Path(), folder + "/sub");
        EXPECT_TRUE(texts(w.lstAvailableFiles).isEmpty());
        doubleClick(w.dlb, QFileInfo(folder).fileName());
        EXPECT_EQ(w.dlb->Path(), folder);

        // A photo added meanwhile shows once the folder is opened again.
        testsupport::writePhoto(folder, "new.jpg", 20, 20);
        // Opening the same folder again reads it afresh, so new.jpg appears.
        doubleClick(w.dlb, QFileInfo(folder).fileName());
        EXPECT_EQ(texts(w.lstAvailableFiles), (QStringList{"a.JPG", "c.jpg", "new.jpg"}));

        // A drive that is gone takes the lists back to the root, without a message.
        w.drv->addItem(gone);
        QDir(gone).removeRecursively();
        w.drv->setCurrentIndex(w.drv->count() - 1);
        // setCurrentIndex does not emit activated, which QComboBox sends only for a user's choice,
        // so the test emits it itself.
        Q_EMIT w.drv->activated(w.drv->count() - 1);
        EXPECT_EQ(w.drv->currentText(), "/");
        EXPECT_EQ(w.dlb->Path(), "/");
        click(w.cmdCancel);
    });
    EXPECT_FALSE(chooser.makeGallery(gallery));
    EXPECT_TRUE(env.prompts.shown().empty());
}

TEST_F(Chooser, AFolderThatCannotBeReadSaysWhyInThePhotoList) {
    const QString locked = folder + "/locked";
    QDir().mkpath(locked);
    testsupport::writePhoto(locked, "inside.jpg", 20, 20);
    // setPermissions with no flags leaves the folder with no rights at all, so listing it fails
    // for any user but root.
    QFile::setPermissions(locked, QFile::Permissions());
    answerType(0);
    inChooser([&](frmCompress& w) {
        EXPECT_FALSE(w.lblFolderProblem->isVisible());
        {
            // As root, the folder is opened without root's power to read any folder.
            const testsupport::PermissionsBite bite;
            // The block ends the PermissionsBite right after the double click, so only the opening
            // runs under it.
            doubleClick(w.dlb, "locked");
        }
        EXPECT_EQ(w.dlb->Path(), locked) << "the user sees where they are";
        EXPECT_TRUE(texts(w.lstAvailableFiles).isEmpty());
        EXPECT_TRUE(w.lblFolderProblem->isVisible());
        EXPECT_EQ(w.lblFolderProblem->text(), "This folder cannot be read: Permission denied");

        doubleClick(w.dlb, QFileInfo(folder).fileName());
        // Opening a readable folder hides the problem label again.
        EXPECT_FALSE(w.lblFolderProblem->isVisible());
        EXPECT_EQ(texts(w.lstAvailableFiles), (QStringList{"a.JPG", "c.jpg"}));
        click(w.cmdCancel);
    });
    EXPECT_FALSE(chooser.makeGallery(gallery));
    EXPECT_TRUE(env.prompts.shown().empty());
    // Gives the owner back read, write and search rights on the locked folder, which were taken
    // away before the test.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(Chooser, NamesCutShortShowWholeInTheirToolTips) {
    const QString longName = "Front garden from the road in the early morning light.jpg";
    testsupport::writePhoto(folder, longName, 20, 20);
    const QString longDrive = "/media/agent/Photos of the Harbour View Road listings";
    answerType(0);
    inChooser([&](frmCompress& w) {
        add(w, longName);
        add(w, "a.JPG");
        // A name shown whole leaves the list's own tool tip.
        for (QTreeWidget* list : {w.lstAvailableFiles, w.lstSelectedFiles}) {
            SCOPED_TRACE(list->toolTip().toStdString());
            EXPECT_EQ(toolTipOver(list, longName), longName);
            EXPECT_EQ(toolTipOver(list, "a.JPG"), list->toolTip());
        }

        EXPECT_EQ(w.drv->toolTip(), w.drv->currentText());
        w.drv->addItem(longDrive);
        w.drv->setCurrentIndex(w.drv->count() - 1);
        // The drive box's tool tip follows its current text, so a long drive name that is cut
        // short in the box still shows whole.
        EXPECT_EQ(w.drv->toolTip(), longDrive);
        click(w.cmdCancel);
    });
    EXPECT_FALSE(chooser.makeGallery(gallery));
}

} // namespace
