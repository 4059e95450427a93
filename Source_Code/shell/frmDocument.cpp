/*
 * A project window in the main window's MDI area. It loads a clsWizard project from a file, lists
 * its locations and galleries in a tree, and shows the selected gallery in the panes as a zoom
 * view, a tour picture or a message. Clicks and keyboard moves in the tree go through NodeClick to
 * LocationDisplay or GalleryDisplay, each of which sets the tool state that main_'s toolbar
 * follows. Layout turns the frame size into twips, computes a DocumentLayout and sizes the
 * splitter to it. closeEvent asks whether to save, and refuses to close while busy_ counts a
 * running command.
 */
#include "shell/frmDocument.h"

#include "model/clsWizGallery.h"
#include "model/clsWizLocation.h"
#include "model/clsWizard.h"
#include "model/modCommon.h"
#include "model/modRegistry_TourPassPhrase.h"
#include "model/wizStrings.h"
#include "platform/Error.h"
#include "platform/ImgX.h"
#include "platform/Prompts.h"
#include "platform/Services.h"
#include "platform/Twips.h"
#include "shell/DocumentLayout.h"
#include "shell/DocumentPanes.h"
#include "shell/DocumentTree.h"
#include "shell/EcwViewControl.h"
#include "shell/GalleryDisplayPlan.h"
#include "shell/ProjectItems.h"
#include "shell/ProjectTree.h"
#include "shell/ScopeGuards.h"
#include "shell/ShellContext.h"
#include "shell/frmMain.h"
#include "shell/modOvoCreator.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QVBoxLayout>

namespace {

using platform::Pixels;

// The narrowest the divider leaves the tree and the panes.
constexpr int kLeastTreeWidth = 80;
constexpr int kLeastPaneWidth = 120;

} // namespace

frmDocument::frmDocument(frmMain& main, ShellContext& context)
    : main_(main)
    , context_(context)
    , Wizard_(std::make_unique<clsWizard>(context.services)) {
    // The file name replaces this title after a successful load.
    setWindowTitle(QStringLiteral("Pelorix Roamcraft Project"));
    wizStrings_Initialise();
    // The panes build their zoom view with makeEcwView, so without it the constructor throws and
    // no window is made.
    if (!context_.makeEcwView)
        throw platform::Error(QStringLiteral("frmDocument"),
                              QStringLiteral("The project window has no zoom view"));

    divider_ = new QSplitter(Qt::Horizontal, this);
    divider_->setObjectName(QStringLiteral("divider"));
    // Panes that cannot collapse, together with the minimum widths of 80 and 120, keep both sides
    // visible however the divider is dragged.
    divider_->setChildrenCollapsible(false);
    // Pixels converts the layout's twips to pixels.
    divider_->setHandleWidth(Pixels(DocumentLayout::DividerWidth));
    // The tree keeps its top at the design's 120 twips, while the panes' frames reach the top.
    auto* treeColumn = new QWidget(divider_);
    auto* column = new QVBoxLayout(treeColumn);
    column->setContentsMargins(0, Pixels(DocumentLayout::TreeTop), 0, 0);
    treeGallery_ = new ProjectTree(treeColumn);
    column->addWidget(treeGallery_);
    treeColumn->setMinimumWidth(kLeastTreeWidth);
    panes_ = new DocumentPanes(divider_, context_.makeEcwView);
    panes_->setMinimumWidth(kLeastPaneWidth);
    // When the window grows, the tree keeps its width and the panes take the extra space.
    divider_->setStretchFactor(0, 0);
    divider_->setStretchFactor(1, 1);
    // A starting geometry in pixels, used until the first Layout replaces it.
    divider_->setGeometry(Pixels(DocumentLayout::TreeLeft), 0, 609, 329);
    divider_->setSizes({Pixels(DocumentLayout::TreeWidth), 417});

    // The viewport receives the mouse events, and the tree itself receives the key presses.
    treeGallery_->viewport()->installEventFilter(this);
    treeGallery_->installEventFilter(this);
    connect(treeGallery_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { NodeClick(item); });
    // Moving through the tree with the keyboard shows each node as a click would.
    connect(treeGallery_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (keyNavigating_ && current)
            NodeClick(current);
    });

    // AddChild places the window in a subwindow, whose minimum size is converted from twips, with
    // one pixel added to the width.
    QMdiSubWindow* sub = main_.AddChild(this);
    // The smallest window the layout allows: 5000 x 2400 twips.
    sub->setMinimumSize(DocumentLayout::MinWidth / platform::TwipsPerPixel + 1,
                        DocumentLayout::MinHeight / platform::TwipsPerPixel);
}

frmDocument::~frmDocument() = default;

EcwViewControl& frmDocument::ctlECW() {
    return panes_->view();
}

QTreeWidget& frmDocument::treeGallery() {
    return *treeGallery_;
}

bool frmDocument::LoadFromFile(const QString& theFilename) {
    // A failed load leaves the tree untouched.
    if (!Wizard_->Load(theFilename))
        return false;
    const int locations = ProjectLocationCount(*Wizard_);
    for (int l = 1; l <= locations; ++l) {
        const std::shared_ptr<clsWizLocation> loc = ProjectLocation(*Wizard_, l);
        QTreeWidgetItem* node = treeGallery_->addNode(nullptr, DocumentTree::LocationKey(l),
                                                      loc->Name(), 1, DocumentTree::LocationTag);
        node->setExpanded(true);
        const int galleries = loc->gallery(0).count();
        for (int g = 1; g <= galleries; ++g) {
            const std::shared_ptr<clsWizGallery> gal = ProjectGallery(*Wizard_, l, g);
            treeGallery_->addNode(
                node, DocumentTree::GalleryKey(l, g), gal->Name(),
                DocumentTree::GalleryImage(gal->GalType(), GalleryPhotoCount(*gal)),
                DocumentTree::GalleryTag);
        }
    }
    // Building the tree is not a user change, so the flag that Modified() also reads is cleared.
    TreeChanged_ = false;
    ShowFirst();
    setWindowTitle(Wizard_->Filename());
    // Only a window inside a subwindow is maximized.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        showMaximizedIn(*sub);
    show();
    return true;
}

void frmDocument::Activate() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        showMaximizedIn(*sub);
        main_.mdiArea().setActiveSubWindow(sub);
    }
    show();
    // Form_Activate puts the toolbar back to this window's last tool state.
    Form_Activate();
}

void frmDocument::showMaximizedIn(QMdiSubWindow& sub) {
    // The window opens maximized; the size it is given first is the one it comes back to when
    // the user restores it.
    if (!sub.isVisible() && !sub.isMaximized())
        sub.resize(DocumentLayout::NormalSize(main_.mdiArea().viewport()->size()));
    sub.showMaximized();
}

void frmDocument::Form_Activate() {
    SetToolState(ToolState_);
}

void frmDocument::SetToolState(int state) {
    // The state is stored so that Form_Activate can restore it on reactivation. The values set
    // here are 1 after a zoom, 2 after a tour, 3 for nothing to show or a failure, 4 for a
    // location, and 5 when the zoom cannot open and on close.
    main_.SetToolbarState(state);
    ToolState_ = state;
}

bool frmDocument::Modified() const {
    // Combines the project's own flag with changes to the tree.
    return Wizard_->Modified() || TreeChanged_;
}

bool frmDocument::Uploadable() const {
    return Wizard_->isUploadReady();
}

QString frmDocument::Filename() const {
    return Wizard_->Filename();
}

void frmDocument::Filename(const QString& sNewFilename) {
    Wizard_->Filename(sNewFilename);
}

QString frmDocument::DefaultFilename() const {
    return Wizard_->DefaultFilename();
}

QString frmDocument::Directory() const {
    return Wizard_->Directory();
}

QImage frmDocument::ctl360Picture() const {
    const QPixmap p = panes_->ctl360->pixmap();
    // An empty image when the tour pane has no picture.
    return p.isNull() ? QImage() : p.toImage();
}

QString frmDocument::txtDegreesText() const {
    return panes_->txtDegrees->text();
}

int frmDocument::SelectedLocation() const {
    // Both the location and the gallery are decoded from the selected node's key.
    return DocumentTree::LocationOfKey(treeGallery_->selectedKey());
}

int frmDocument::SelectedGallery() const {
    return DocumentTree::GalleryOfKey(treeGallery_->selectedKey());
}

void frmDocument::NodeClick(QTreeWidgetItem* node) {
    const QString tag = node->data(0, DocumentTree::TagRole).toString();
    // A node whose tag is neither kind does nothing.
    if (tag == DocumentTree::LocationTag)
        LocationDisplay();
    else if (tag == DocumentTree::GalleryTag)
        GalleryDisplay();
}

bool frmDocument::eventFilter(QObject* watched, QEvent* event) {
    if (watched == treeGallery_ && event->type() == QEvent::KeyPress) {
        // The key press goes to the tree while the flag is set, so the currentItemChanged it
        // causes is handled. Returning true stops the event from being delivered twice.
        keyNavigating_ = true;
        // The call goes through QObject because QObject::event is public, while the item view's
        // override is protected.
        static_cast<QObject*>(treeGallery_)->event(event);
        keyNavigating_ = false;
        return true;
    }
    if (watched == treeGallery_->viewport()) {
        if (event->type() == QEvent::MouseButtonPress ||
            event->type() == QEvent::MouseButtonDblClick) {
            // A right-button press leaves the selection alone: commands act on the selected
            // node, not on the one under the mouse.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
                return true;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::RightButton) {
                try {
                    // A right-button release opens the tree menu at the point under the mouse.
                    // Errors are shown instead of leaving the event filter.
                    modOvoCreator_ShowTreeMenu(main_, mouse->position().toPoint());
                } catch (const std::exception& e) {
                    modCommon_ShowError(context_.prompts,
                                        QStringLiteral("Document: treeGallery_MouseUp"), e);
                }
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmDocument::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Layout();
}

void frmDocument::Layout() {
    // The subwindow is measured when there is one, since the layout counts its frame. A minimized
    // frame is left as it is.
    const QWidget* frame = parentWidget() ? parentWidget() : this;
    if (frame->isMinimized())
        return;
    const int width = frame->width() * platform::TwipsPerPixel;
    int outerHeight = frame->height();
    // The layout's heights count a caption and a frame around the window. A maximized window
    // shows neither, so they are added back; else a band of their height stays empty below.
    if (const auto* sub = qobject_cast<const QMdiSubWindow*>(frame); sub && sub->isMaximized()) {
        QStyleOptionTitleBar caption;
        caption.initFrom(sub);
        // The caption height plus the frame width on each side.
        outerHeight +=
            sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &caption, sub) +
            2 * sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub);
    }
    const int height = outerHeight * platform::TwipsPerPixel;
    const DocumentLayout l = DocumentLayout::Compute(width, height, DocumentLayout::Margin, 0, 0);
    // The tree and the panes reach down together; the panes end a margin from the right edge,
    // wherever the user moved the divider.
    const QSize panes = panes_->size();
    // The splitter runs from TreeLeft to the panes' right edge at PaneLeft plus the computed pane
    // width, and is as tall as the panes.
    divider_->setGeometry(
        Pixels(DocumentLayout::TreeLeft), 0,
        Pixels(DocumentLayout::PaneLeft + l.pnlECWWidth - DocumentLayout::TreeLeft),
        Pixels(l.pnlECWHeight));
    // Panes given a new size have laid themselves out in their resize event; at the size they
    // had, they still fit what they now show (another panorama, another image in the view).
    if (panes_->size() == panes)
        panes_->layOut();
}

void frmDocument::LocationDisplay() {
    panes_->hideBoth();
    SetToolState(4);
}

void frmDocument::GalleryDisplay() {
    try {
        const std::shared_ptr<clsWizGallery> shown =
            ProjectGallery(*Wizard_, SelectedLocation(), SelectedGallery());
        clsWizGallery& G = *shown;
        const QString source = G.Source();
        EcwViewControl& view = panes_->view();
        // The plan depends on the photo count, the gallery's source, the file the view already
        // shows, whether the source is an existing file, and the gallery type.
        const GalleryDisplayPlan plan =
            PlanGalleryDisplay(GalleryPhotoCount(G), source, view.GetFileName(),
                               !source.isEmpty() && QFileInfo(source).isFile(), G.GalType());
        // A gallery with no photos leaves the panes as they were.
        if (plan == GalleryDisplayPlan::NoPhotos) {
            SetToolState(3);
            return;
        }
        panes_->hideBoth();
        // The view already holds this file, so it is only shown again, without reopening.
        if (plan == GalleryDisplayPlan::AlreadyShown) {
            panes_->showZoom();
            SetToolState(1);
            return;
        }
        // Every other plan closes the view before showing something new.
        view.Close(true);
        // An empty source means NotBuilt; a source with no file behind it means FileMissing.
        if (plan == GalleryDisplayPlan::NoOutput)
            panes_->showMessage(G.GalType(),
                                PaneMessageText(G.GalType(), source.isEmpty()
                                                                 ? PaneProblem::NotBuilt
                                                                 : PaneProblem::FileMissing));
        else if (plan == GalleryDisplayPlan::OpenZoom)
            showZoom(source);
        else if (plan == GalleryDisplayPlan::ShowTour)
            showTour(G);
        // Lays the panes out again for whatever is now shown in them.
        Layout();
    } catch (const std::exception&) {
        SetToolState(3);
    }
}

void frmDocument::showZoom(const QString& source) {
    EcwViewControl& view = panes_->view();
    // When the file cannot open, the view is closed and a message of type 0 is shown, with tool
    // state 5.
    if (!view.OpenEx(source)) {
        view.Close(true);
        panes_->showMessage(0, PaneMessageText(0, PaneProblem::CannotOpen));
        SetToolState(5);
        return;
    }
    panes_->showZoom();
    {
        // Waiting events are handled here, before SetExtentsAll, with busy_ raised so that a close
        // request arriving meanwhile is refused.
        const BusyScope busy(busy_);
        QCoreApplication::processEvents();
    }
    view.SetExtentsAll();
    SetToolState(1);
}

void frmDocument::showTour(clsWizGallery& G) {
    QImage panorama;
    try {
        platform::ImgX img;
        // Loading, unscrambling with the pass phrase from the settings, or taking the picture may
        // throw. Each failure shows the reason in the panes, with tool state 3.
        img.LoadFile(G.Source());
        img.Unscramble(modRegistry_TourPassPhrase(context_.services.settings));
        panorama = img.Picture();
    } catch (const std::exception& e) {
        panes_->showMessage(G.GalType(), PaneMessageText(G.GalType(), PaneProblem::Unreadable,
                                                         TourUnreadableReason(e)));
        SetToolState(3);
        return;
    }
    panes_->showTour(panorama, G.Degrees());
    SetToolState(2);
}

void frmDocument::ShowFirst() {
    try {
        const QStringList& order = treeGallery_->nodeOrder();
        QTreeWidgetItem* node = nullptr;
        // With two or more nodes, the second in nodeOrder is selected and shown as a gallery; with
        // exactly one node, it is shown as a location.
        if (order.size() >= 2)
            node = treeGallery_->findNode(order[1]);
        else if (order.size() == 1)
            node = treeGallery_->findNode(order[0]);
        if (!node)
            return;
        treeGallery_->setCurrentItem(node);
        if (order.size() >= 2)
            GalleryDisplay();
        else
            LocationDisplay();
    } catch (const std::exception&) {
        // Nothing to show.
    }
}

void frmDocument::closeEvent(QCloseEvent* event) {
    // While busy_ is above 0 the close is ignored without any question.
    if (busy_ > 0) {
        // A command of this window is still running in another window.
        event->ignore();
        return;
    }
    bool close = true;
    // Only the project's own flag leads to the save question; TreeChanged_ is not checked here.
    if (Wizard_->Modified()) {
        const platform::Answer answer =
            context_.prompts.message({QStringLiteral("Do you want to save any changes made?"),
                                      QStringLiteral("Save Changes"), platform::Icon::None,
                                      platform::Buttons::YesNoCancel, platform::Answer::Yes});
        // Cancel keeps the window open. Yes saves through main_, and a save that returns false
        // keeps it open. No closes without saving.
        if (answer == platform::Answer::Cancel)
            close = false;
        else if (answer == platform::Answer::Yes)
            close = main_.Save(this);
    }
    // The toolbar is set to state 5 even when the close is then refused.
    SetToolState(5);
    if (!close) {
        event->ignore();
        return;
    }
    // The zoom view is closed before the window accepts the close.
    panes_->view().Close(true);
    event->accept();
}
