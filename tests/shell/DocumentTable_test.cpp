/*
 * Drives the main window's table of project windows through a ShellEnv that makes FakeChild
 * windows and answers prompts from a script. The tests cover what a failed open leaves behind and
 * the limit of 100 windows in one run. They also check the settings of the file dialogs and the
 * folder those dialogs start in, and which tree context menu items show for each kind of node.
 */
#include "ShellFixtures.h"
#include "model/wizStrings.h"
#include "shell/CommonDialog.h"
#include "shell/frmMain.h"
#include "shell/modOvoCreator.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

TEST(DocumentTable, AFailedOpenLeavesItsSlotToTheNextWindow) {
    ShellEnv env;
    frmMain main(env.context);
    env.nextLoadFails = true;
    modOvoCreator_OpenProject(main, QStringLiteral("/tmp/refused.ovo"));
    // The refused window is not counted, so the next new window can take slot 0.
    EXPECT_EQ(main.Documents.Count(), 0);
    modOvoCreator_NewProject(main);
    EXPECT_EQ(main.Documents.Count(), 1);
    EXPECT_EQ(env.made.back()->Index(), 0);
    EXPECT_EQ(main.Documents.Document(0), env.made.back());
}

TEST(DocumentTable, AFailedOpenLeavesTheWindowInFrontWhereItWas) {
    ShellEnv env;
    frmMain main(env.context);
    main.show();
    for (int i = 0; i < 3; ++i)
        modOvoCreator_NewProject(main);
    // The middle one in front: the area's next window by creation order is another.
    QMdiSubWindow* front = main.mdiArea().subWindowList()[1];
    main.mdiArea().setActiveSubWindow(front);
    env.nextLoadFails = true;
    modOvoCreator_OpenProject(main, QStringLiteral("/tmp/refused.ovo"));
    // Deferred deletes are flushed so the refused sub-window is really gone, and processEvents
    // lets any change of active window settle before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(main.mdiArea().subWindowList().size(), 3);
    EXPECT_EQ(main.mdiArea().currentSubWindow(), front);
}

TEST(DocumentTable, TheHundredAndFirstWindowOfARunFails) {
    ShellEnv env;
    frmMain main(env.context);
    for (int i = 0; i < 100; ++i)
        main.ClickToolbar(1);
    ASSERT_EQ(main.Documents.Count(), 100);
    // ClickToolbar(1) makes a new window each time, and indices run from 0, so the hundredth
    // window is 99.
    EXPECT_EQ(env.made.back()->Index(), 99);
    EXPECT_TRUE(env.prompts.shown().empty());
    main.ClickToolbar(1);
    env.prompts.reply("/tmp/a.ovo");
    // Both the 101st new window and the open that follows fail without making a window. Each
    // failure reports its routine and "Subscript out of range", which gives exactly two messages.
    main.ClickToolbar(3);
    EXPECT_EQ(env.made.size(), 100);
    ASSERT_EQ(env.prompts.messages().size(), 2);
    for (const QString& text : env.prompts.messages()) {
        EXPECT_TRUE(text.contains("Main: Clicktoolbar")) << text.toStdString();
        EXPECT_TRUE(text.contains("Subscript out of range")) << text.toStdString();
    }
}

TEST(DocumentTable, OpenDialogSettings) {
    ShellEnv env;
    env.set("SaveDir", "/home/agent/projects/");
    frmMain main(env.context);
    // No reply is scripted, so the dialog is shown once and nothing is opened.
    main.ClickToolbar(3);
    ASSERT_EQ(env.prompts.shown().size(), 1u);
    const platform::FileRequest& r = env.prompts.shown()[0].file;
    EXPECT_EQ(env.prompts.shown()[0].kind, platform::ScriptedPrompts::Kind::OpenFile);
    EXPECT_EQ(r.title, "Select Pelorix Project");
    EXPECT_EQ(r.filter, "Pelorix Project (*.ovo)");
    EXPECT_EQ(r.defaultSuffix, "ovo");
    EXPECT_EQ(r.initialDir, "/home/agent/projects/");
    EXPECT_EQ(r.fileName, "");
    EXPECT_TRUE(env.made.isEmpty());
}

TEST(DocumentTable, OpenAndSaveAsStartInTheProjectsFolderElseTheDocumentsFolder) {
    ShellEnv env;
    frmMain main(env.context);
    const auto startedIn = [&env] { return env.prompts.shown().back().file.initialDir; };
    const QString documents = UserDocumentsFolder();
    ASSERT_FALSE(documents.isEmpty());
    // This check ensures the fallback to the documents folder can be told apart from the working
    // folder.
    ASSERT_NE(QDir(documents), QDir::current());

    main.ClickToolbar(3); // no project window
    EXPECT_EQ(startedIn(), documents);

    main.ClickToolbar(1);
    FakeChild& child = *env.made.back();
    child.directory = env.base.path("projects/");
    ASSERT_TRUE(QDir().mkpath(child.directory));
    main.ClickToolbar(3);
    EXPECT_EQ(startedIn(), child.directory);
    // ClickToolbar(100) shows a file dialog as well, and it starts in the same folder as the open
    // dialog.
    main.ClickToolbar(100);
    EXPECT_EQ(startedIn(), child.directory);

    // Once the window's folder no longer exists, the dialog falls back to the documents folder.
    child.directory = env.base.path("gone/"); // a folder that is no more
    main.ClickToolbar(100);
    EXPECT_EQ(startedIn(), documents);

    // The user's own folder for projects comes first.
    env.set("SaveDir", "/home/agent/projects/");
    // The SaveDir setting takes priority over the front window's folder.
    main.ClickToolbar(3);
    EXPECT_EQ(startedIn(), "/home/agent/projects/");
    main.ClickToolbar(100);
    EXPECT_EQ(startedIn(), "/home/agent/projects/");
    EXPECT_TRUE(env.prompts.messages().isEmpty());
}

TEST(TreeMenu, ItemsFollowTheNodeUnderTheMouse) {
    wizStrings_Initialise();
    ShellEnv env;
    frmMain main(env.context);
    main.show();
    main.ClickToolbar(1);
    FakeChild& child = *env.made.back();
    QTreeWidget& tree = child.tree;
    tree.setParent(&child);
    tree.resize(200, 300);
    const auto node = [&](const QString& tag, QTreeWidgetItem* parent) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&tree);
        item->setText(0, tag);
        // The menu picks its items from the tag stored under UserRole + 1.
        item->setData(0, Qt::UserRole + 1, tag);
        return item;
    };
    QTreeWidgetItem* location = node("Location", nullptr);
    QTreeWidgetItem* gallery = node("Gallery", location);
    QTreeWidgetItem* odd = node("gallery", location);
    location->setExpanded(true);
    tree.show();

    const auto shownFor = [&](QTreeWidgetItem* item) {
        // With no item given, (100, 280) falls below every node, so the click hits empty tree.
        const QPoint pos = item ? tree.visualItemRect(item).center() : QPoint(100, 280);
        modOvoCreator_ShowTreeMenu(main, pos);
        QString s;
        for (QAction* a : {main.mnuNewArea, main.mnuNewImage, main.mnuCreateGallery,
                           main.mnuDeleteArea, main.mnuDeleteImage})
            s += a->isVisible() ? 'S' : 'H';
        // The popup is hidden so that each call starts with the menu closed.
        main.mnuPopup->hide();
        return s;
    };
    // Each letter stands for one of the five items, in the order listed, S for shown and H for
    // hidden: empty space offers only a new area, a location offers a new image and its own
    // deletion, and a gallery offers Choose Images and its own deletion.
    EXPECT_EQ(shownFor(nullptr), "SHHHH");
    EXPECT_EQ(shownFor(location), "HSHSH");
    EXPECT_EQ(shownFor(gallery), "HHSHS");
    EXPECT_TRUE(env.prompts.shown().empty());
    // A lowercase tag shows the same items as a gallery and adds one "Invalid Node Tag" message.
    EXPECT_EQ(shownFor(odd), "HHSHS");
    EXPECT_EQ(env.prompts.messages(), QStringList({"Invalid Node Tag: gallery"}));
    EXPECT_EQ(main.mnuNewArea->text(), "New Property Address");
    EXPECT_EQ(main.mnuDeleteArea->text(), "Delete Property Address");
    EXPECT_EQ(main.mnuNewImage->text(), "New Gallery");
    EXPECT_EQ(main.mnuDeleteImage->text(), "Delete Gallery");
    EXPECT_EQ(main.mnuCreateGallery->text(), "Choose Images");

    // Each item sends its code to the dispatcher.
    env.log.clear();
    for (QAction* a : {main.mnuNewArea, main.mnuNewImage, main.mnuCreateGallery, main.mnuDeleteArea,
                       main.mnuDeleteImage})
        a->trigger();
    EXPECT_EQ(env.log, QStringList({"LocationNew", "GalleryNew", "GalleryEdit", "LocationDelete",
                                    "GalleryDelete"}));
}

} // namespace
