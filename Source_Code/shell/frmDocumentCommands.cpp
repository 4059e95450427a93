// The project window's commands: new and delete of the location and of galleries, Choose
// Images, saving, uploading and the File menu. They act on the tree's selected node.
#include "model/clsWizGallery.h"
#include "model/clsWizLocation.h"
#include "model/clsWizard.h"
#include "model/modCommon.h"
#include "model/wizStrings.h"
#include "platform/Prompts.h"
#include "shell/DocumentPanes.h"
#include "shell/DocumentTree.h"
#include "shell/EcwViewControl.h"
#include "shell/ProjectItems.h"
#include "shell/ProjectTree.h"
#include "shell/ScopeGuards.h"
#include "shell/ShellContext.h"
#include "shell/Subsystems.h"
#include "shell/frmDocument.h"
#include "shell/frmMain.h"

#include <QAction>

// A project holds one location at most. When one exists, a message is shown, the first node is
// shown again and nothing is added. An empty answer to the name prompt, whether cancelled or
// blank, also ends without change. Otherwise the new location's node goes at the top level of the
// tree with image 1, is selected and displayed, and TreeChanged_ makes Modified report true.
void frmDocument::LocationNew() {
    using wizStrings::LocationPrompt;
    if (ProjectLocationCount(*Wizard_) != 0) {
        context_.prompts.message({QStringLiteral("You can only create one property at a time"),
                                  App_Title, platform::Icon::Information, platform::Buttons::Ok,
                                  platform::Answer::Ok});
        ShowFirst();
        return;
    }
    const QString answer =
        context_.prompts.input({QStringLiteral("Please enter a name for this ") + LocationPrompt,
                                QStringLiteral("New ") + LocationPrompt, QString()});
    if (answer.isEmpty())
        return;
    // The model creates the location first, because its index l builds the node's key;
    // SelectedLocation later reads the index back from that key.
    const int l = Wizard_->NewLocation();
    QTreeWidgetItem* node = treeGallery_->addNode(nullptr, DocumentTree::LocationKey(l), answer, 1,
                                                  DocumentTree::LocationTag);
    ProjectLocation(*Wizard_, l)->Name(answer);
    treeGallery_->setCurrentItem(node);
    LocationDisplay();
    TreeChanged_ = true;
}

// Returns true both when the name prompt is cancelled and when a gallery is added. It returns
// false only when an error was reported. Right after the gallery is added, GalleryEdit runs, so
// the user chooses its images at once.
bool frmDocument::GalleryNew() {
    using wizStrings::GalleryPrompt;
    try {
        const QString answer =
            context_.prompts.input({QStringLiteral("Please enter a name for this ") + GalleryPrompt,
                                    QStringLiteral("New ") + GalleryPrompt, QString()});
        if (answer.isEmpty())
            return true;
        // The location index comes from the selected node's key, and the new gallery node becomes
        // a child of whatever node is selected at this moment.
        const int l = SelectedLocation();
        const int g = ProjectLocation(*Wizard_, l)->NewGallery();
        const std::shared_ptr<clsWizGallery> added = ProjectGallery(*Wizard_, l, g);
        clsWizGallery& G = *added;
        G.Name(answer);
        QTreeWidgetItem* node =
            treeGallery_->addNode(treeGallery_->currentItem(), DocumentTree::GalleryKey(l, g),
                                  answer, 4, DocumentTree::GalleryTag);
        treeGallery_->scrollToItem(node);
        treeGallery_->setCurrentItem(node);
        GalleryEdit();
        // The node is found again by key. Its image changes from 4 to GalType() + 2 only when
        // images were chosen, so type 0 shows image 2.
        if (QTreeWidgetItem* shown = treeGallery_->findNode(DocumentTree::GalleryKey(l, g));
            shown && GalleryPhotoCount(G) > 0)
            treeGallery_->setNodeImage(shown, G.GalType() + 2);
        GalleryDisplay();
        return true;
    } catch (const std::exception& e) {
        modCommon_ShowError(context_.prompts, QStringLiteral("Document: GalleryNew"), e);
        return false;
    }
}

// EnableOnExit and BusyScope undo their effects on every way out, including the silent catch
// below. While busy_ is raised the window refuses to close, during the chooser and the joiner.
void frmDocument::GalleryEdit() {
    const EnableOnExit enable{main_};
    const BusyScope busy(busy_);
    try {
        const int l = SelectedLocation();
        const int g = SelectedGallery();
        const std::shared_ptr<clsWizGallery> chosen = ProjectGallery(*Wizard_, l, g);
        clsWizGallery& G = *chosen;
        // Any file open in the zoom view is closed before the chooser runs. An empty file name
        // means nothing is open there.
        if (!panes_->view().GetFileName().isEmpty())
            panes_->view().Close(true);
        const Subsystems& windows = context_.subsystems;
        // Only when the chooser reports success is anything built: type 0 galleries are
        // compressed, and any other type is stitched if a joiner exists. If the chooser is absent
        // or declines, the node image and the display are still refreshed.
        if (windows.chooser && windows.chooser->makeGallery(G)) {
            if (G.GalType() == 0)
                G.Compress();
            else if (windows.joiner)
                windows.joiner->StitchImages(G);
        }
        if (QTreeWidgetItem* node = treeGallery_->findNode(DocumentTree::GalleryKey(l, g));
            node && GalleryPhotoCount(G) > 0)
            treeGallery_->setNodeImage(node, G.GalType() + 2);
        GalleryDisplay();
    } catch (const std::exception&) {
        // The main window is enabled again on the way out.
    }
}

// Asks a Yes/No question with No as the default; any answer but Yes leaves the model and the tree
// untouched. The question says "Gallery" for type 0 and "Virtual Tour" for any other type.
void frmDocument::GalleryDelete() {
    try {
        const std::shared_ptr<clsWizGallery> doomed =
            ProjectGallery(*Wizard_, SelectedLocation(), SelectedGallery());
        clsWizGallery& G = *doomed;
        const QString question = (G.GalType() == 0 ? QStringLiteral("Delete Gallery ")
                                                   : QStringLiteral("Delete Virtual Tour ")) +
                                 QLatin1Char('"') + G.Name() + QStringLiteral("\"?");
        if (context_.prompts.message({question, App_Title, platform::Icon::None,
                                      platform::Buttons::YesNo, platform::Answer::No}) !=
            platform::Answer::Yes)
            return;
        G.Delete();
        QTreeWidgetItem* node = treeGallery_->currentItem();
        // The parent is selected before the node is removed, so LocationDisplay then shows the
        // location that held the gallery.
        treeGallery_->setCurrentItem(node->parent());
        treeGallery_->removeNode(node);
        LocationDisplay();
        TreeChanged_ = true;
    } catch (const std::exception& e) {
        modCommon_ShowError(context_.prompts, QStringLiteral("Document: GalleryDelete"), e);
        // The tree is marked changed even after an error, so Modified still offers to save.
        TreeChanged_ = true;
    }
}

// Deletes the selected location without asking first.
void frmDocument::LocationDelete() {
    try {
        const int l = SelectedLocation();
        ProjectLocation(*Wizard_, l)->Delete();
        // The location's own node goes, with its galleries, whichever of them is selected.
        if (QTreeWidgetItem* node = treeGallery_->findNode(DocumentTree::LocationKey(l)))
            treeGallery_->removeNode(node);
        TreeChanged_ = true;
    } catch (const std::exception& e) {
        modCommon_ShowError(context_.prompts, QStringLiteral("Document: GalleryDelete"), e);
        TreeChanged_ = true;
    }
}

bool frmDocument::SaveToFile(const QString& theFilename) {
    QString name = theFilename;
    // With no name given, the project's own Filename is used. A bare name with no '/' has
    // Directory() put in front of it, with nothing added between the two.
    if (name.isEmpty()) {
        name = Wizard_->Filename();
        if (!name.isEmpty() && !name.contains(QLatin1Char('/')))
            name = Wizard_->Directory() + name;
    }
    // With no name at all, it returns false before the zoom view is touched.
    if (name.isEmpty())
        return false;
    panes_->view().Close(true);
    const bool saved = Wizard_->Save(name);
    // The title becomes the name the project reports after saving, not necessarily the text passed
    // in.
    if (saved)
        setWindowTitle(Wizard_->Filename());
    return saved;
}

// busy_ keeps the window open while uploading. When no upload subsystem is present this does
// nothing, and errors are reported here rather than passed to the caller.
void frmDocument::doUpload() {
    const BusyScope busy(busy_);
    try {
        if (context_.subsystems.upload)
            context_.subsystems.upload->Upload(*Wizard_);
    } catch (const std::exception& e) {
        modCommon_ShowError(context_.prompts, QStringLiteral("Document: doUpload"), e);
    }
}

// Only menu 0, the File menu, is handled. Save follows Modified, Upload follows the project's
// isUploadReady, and the other entries are always enabled.
void frmDocument::SetMenu(int lMenu) {
    if (lMenu != 0)
        return;
    for (QAction* a : {main_.mnuNew, main_.mnuOpen, main_.mnuWizard, main_.mnuSaveAs,
                       main_.mnuOptions, main_.mnuExit})
        a->setEnabled(true);
    main_.mnuSave->setEnabled(Modified());
    main_.mnuUpload->setEnabled(Wizard_->isUploadReady());
}
