#include "shell/modOvoCreator.h"

#include "model/modRegistry_UnsavedSettings.h"
#include "model/wizStrings.h"
#include "platform/Error.h"
#include "platform/Prompts.h"
#include "platform/TempFiles.h"
#include "shell/AppIcon.h"
#include "shell/ChildWindow.h"
#include "shell/DocumentTree.h"
#include "shell/ProjectWindow.h"
#include "shell/ShellContext.h"
#include "shell/frmMain.h"
#include "shell/frmTitle.h"

#include <QAction>
#include <QApplication>
#include <QLockFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QStandardPaths>
#include <QTreeWidget>

namespace {

ProjectWindow& createWindow(frmMain& main, int slot) {
    if (!main.context().makeProjectWindow)
        throw platform::Error(QStringLiteral("modOvoCreator"),
                              QStringLiteral("No project window can be made"));
    ProjectWindow* window = main.context().makeProjectWindow(main);
    main.Documents.Place(slot, window->widget());
    return *window;
}

} // namespace

int modOvoCreator_Main(const QString& commandLine, ShellContext& context) {
    // One copy per user: the lock lives in the user's runtime folder and goes with the process,
    // so a copy that crashed leaves no stale lock behind.
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        runtime = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    QLockFile lock(runtime + QStringLiteral("/pelorix-roamcraft.lock"));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0))
        return 0;
    // What killed runs left (shrunk photos, unscrambled tours) goes before this run adds its own.
    platform::TempFiles::removeAbandoned();

    // Every window shows the program's own icon; the desktop finds the program's entry (and
    // the same icon) under this name.
    QApplication::setWindowIcon(AppIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("pelorix-roamcraft"));
    // Before any window: the user learns at once that what they change will not be kept.
    modRegistry_ReportUnsavedSettings(context.settings, context.prompts);

    frmMain main(context);
    QObject::connect(&main, &frmMain::Closed, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    main.Form_Load();
    frmTitle::StartUp(main, commandLine);
    const int result = QApplication::exec();
    // The working files (shrunk photos, the compressor's inputs, outputs of galleries never
    // saved) go with the program: every project window has closed, saved or not, and a saved
    // project keeps its outputs in its own folder.
    platform::TempFiles::removeAll();
    return result;
}

void modOvoCreator_OpenProject(frmMain& main, const QString& fileName) {
    CommonDialog& dialog = main.ctlDialog;
    if (fileName.isEmpty()) {
        dialog.InitDir = main.ProjectDialogFolder(main.FrontChild());
        dialog.FileName.clear();
        dialog.DefaultExt = QStringLiteral("ovo");
        dialog.Filter = QStringLiteral("Pelorix Project (*.ovo)|*.ovo");
        dialog.DialogTitle = QStringLiteral("Select Pelorix Project");
        dialog.ShowOpen();
    } else {
        dialog.FileName = fileName;
    }
    const QString chosen = dialog.FileName;
    if (chosen.isEmpty())
        return;
    const int slot = main.Documents.NextSlot();
    // The document area takes a window it was given as its current one, and when that closes
    // it brings the next window by creation order to the front; after a failed open, the
    // window the user had in front comes back instead.
    const QPointer<QMdiSubWindow> front = main.FrontSubWindow();
    ProjectWindow& window = createWindow(main, slot);
    if (window.LoadFromFile(chosen)) {
        window.Index(slot);
        window.Activate();
        main.Documents.Commit();
    } else {
        // Not yet shown: closing the window ends it; the slot goes to the next window.
        QWidget* w = window.widget();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
            sub->close();
        else
            w->close();
        if (front)
            main.mdiArea().setActiveSubWindow(front);
    }
}

void modOvoCreator_NewProject(frmMain& main) {
    const int slot = main.Documents.NextSlot();
    ProjectWindow& window = createWindow(main, slot);
    window.Index(slot);
    window.Activate();
    main.Documents.Commit();
}

void modOvoCreator_ShowTreeMenu(frmMain& main, const QPoint& pos) {
    QTreeWidget& tree = main.ActiveChild().treeGallery();
    const QTreeWidgetItem* node = tree.itemAt(pos);
    main.mnuNewArea->setText(QStringLiteral("New ") + wizStrings::LocationPrompt);
    main.mnuDeleteArea->setText(QStringLiteral("Delete ") + wizStrings::LocationPrompt);
    main.mnuNewImage->setText(QStringLiteral("New ") + wizStrings::GalleryPrompt);
    main.mnuDeleteImage->setText(QStringLiteral("Delete ") + wizStrings::GalleryPrompt);
    const auto show = [&](bool newArea, bool newImage, bool create, bool deleteArea,
                          bool deleteImage) {
        main.mnuNewArea->setVisible(newArea);
        main.mnuNewImage->setVisible(newImage);
        main.mnuCreateGallery->setVisible(create);
        main.mnuDeleteArea->setVisible(deleteArea);
        main.mnuDeleteImage->setVisible(deleteImage);
    };
    if (!node) {
        show(true, false, false, false, false);
    } else {
        const QString tag = node->data(0, DocumentTree::TagRole).toString();
        if (tag == DocumentTree::LocationTag)
            show(false, true, false, true, false);
        else if (tag == DocumentTree::GalleryTag)
            show(false, false, true, false, true);
        else
            main.context().prompts.message({QStringLiteral("Invalid Node Tag: ") + tag, App_Title,
                                            platform::Icon::None, platform::Buttons::Ok,
                                            platform::Answer::Ok});
    }
    main.mnuPopup->popup(tree.viewport()->mapToGlobal(pos));
}
