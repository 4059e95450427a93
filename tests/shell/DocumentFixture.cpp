/*
 * Sets up a shown main window whose project windows are real frmDocument objects, each over a
 * FakeView, so tests can open a project and then find and click its tree nodes. The constructor
 * installs the window and view factories in the shared context, and every view they make is
 * recorded in `views`. `open` goes through the same open routine the application uses and takes
 * the window in front as the result. `click` relies on `node`, which looks items up by their key
 * data.
 */
#include "DocumentFixture.h"

#include "shell/DocumentTree.h"
#include "shell/frmDocument.h"
#include "shell/modOvoCreator.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTreeWidget>

DocumentWindowTest::DocumentWindowTest(const QString& tourPhrase, QSize mainSize)
    : env(testsupport::pelorixMachineLayer({{QStringLiteral("TourPassPhrase"), tourPhrase}})) {
    WizardRunning = false;
    env.context.makeProjectWindow = [this](frmMain& m) -> ProjectWindow* {
        return new frmDocument(m, env.context);
    };
    env.context.makeEcwView = [this](QWidget*) {
        auto view = std::make_unique<FakeView>();
        // Only a raw pointer is kept here, because ownership passes to the caller with the
        // unique_ptr, so entries are valid only while that view lives.
        views << view.get();
        return view;
    };
    main.resize(mainSize);
    main.show();
}

frmDocument& DocumentWindowTest::open(const QString& file) {
    modOvoCreator_OpenProject(main, file);
    // The opened project is taken to be the sub-window now in front.
    auto* doc = qobject_cast<frmDocument*>(main.mdiArea().currentSubWindow()->widget());
    EXPECT_NE(doc, nullptr);
    return *doc;
}

QTreeWidgetItem* DocumentWindowTest::node(frmDocument& doc, const QString& key) {
    // The iterator visits every item depth-first, collapsed children included, and the first item
    // whose key matches wins.
    for (QTreeWidgetItemIterator it(&doc.treeGallery()); *it; ++it)
        if ((*it)->data(0, DocumentTree::KeyRole).toString() == key)
            return *it;
    return nullptr;
}

void DocumentWindowTest::click(frmDocument& doc, const QString& key, Qt::MouseButton button) {
    QTreeWidget& tree = doc.treeGallery();
    QTreeWidgetItem* item = node(doc, key);
    ASSERT_NE(item, nullptr) << key.toStdString();
    // Scrolling first makes visualItemRect give an on-screen rect, so the click lands on the item
    // itself.
    tree.scrollToItem(item);
    QTest::mouseClick(tree.viewport(), button, {}, tree.visualItemRect(item).center());
}
