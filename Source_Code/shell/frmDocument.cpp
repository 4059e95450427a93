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
#include "shell/DocumentTree.h"
#include "shell/EcwViewControl.h"
#include "shell/GalleryDisplayPlan.h"
#include "shell/ScopeGuards.h"
#include "shell/ShellContext.h"
#include "shell/Subsystems.h"
#include "shell/TreeIcons.h"
#include "shell/frmMain.h"
#include "shell/modOvoCreator.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <functional>

namespace {

// The margin m: 8 pixels.
constexpr int kMargin = 8 * platform::TwipsPerPixel;

// The model's indexed lists, as the window uses them: index 0 reads the count; a location or
// gallery index that names no element is an error of the calling command.
int locationCount(clsWizard& project) {
    return project.Location(0).count();
}

std::shared_ptr<clsWizLocation> location(clsWizard& project, int l) {
    const Indexed<clsWizLocation> loc = l >= 1 ? project.Location(l) : Indexed<clsWizLocation>();
    if (!loc)
        throw platform::Error(QStringLiteral("frmDocument"), QStringLiteral("Object required"));
    return loc.get();
}

std::shared_ptr<clsWizGallery> gallery(clsWizard& project, int l, int g) {
    const std::shared_ptr<clsWizLocation> loc = location(project, l);
    const Indexed<clsWizGallery> gal = g >= 1 ? loc->gallery(g) : Indexed<clsWizGallery>();
    if (!gal)
        throw platform::Error(QStringLiteral("frmDocument"), QStringLiteral("Object required"));
    return gal.get();
}

int photoCount(clsWizGallery& gal) {
    return gal.Image(0).count();
}

} // namespace

frmDocument::frmDocument(frmMain& main, ShellContext& context)
    : main_(main)
    , context_(context)
    , Wizard_(std::make_unique<clsWizard>(context.services)) {
    setWindowTitle(QStringLiteral("Pelorix Roamcraft Project"));
    wizStrings_Initialise();

    treeGallery_ = new QTreeWidget(this);
    treeGallery_->setObjectName(QStringLiteral("treeGallery"));
    treeGallery_->setHeaderHidden(true);
    treeGallery_->setGeometry(8, 8, 185, 321);
    treeGallery_->viewport()->installEventFilter(this);
    treeGallery_->installEventFilter(this);
    connect(treeGallery_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { NodeClick(item); });
    // Moving through the tree with the keyboard shows each node as a click would.
    connect(treeGallery_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (keyNavigating_ && current)
            NodeClick(current);
    });

    pnlECW = new QGroupBox(QStringLiteral("Gallery"), this);
    pnlECW->setGeometry(200, 0, 417, 329);
    picECW = new QWidget(pnlECW);
    picECW->setAutoFillBackground(true);
    QPalette white = picECW->palette();
    white.setColor(QPalette::Window, Qt::white);
    picECW->setPalette(white);
    picECW->setGeometry(8, 16, 401, 281);
    if (!context_.makeEcwView)
        throw platform::Error(QStringLiteral("frmDocument"),
                              QStringLiteral("The project window has no zoom view"));
    ctlECW_ = context_.makeEcwView(picECW);
    if (ctlECW_->widget()) {
        ctlECW_->widget()->setParent(picECW);
        ctlECW_->widget()->setGeometry(0, 0, 401, 281);
    }
    txtDegrees = new QLineEdit(picECW);
    txtDegrees->hide();
    lblHint = new QLabel(QStringLiteral("HINT: To Zoom in or out, hold down the left AND right "
                                        "mouse buttons, then move the mouse up and down."),
                         pnlECW);
    lblHint->setWordWrap(true);
    lblHint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblHint->move(8, 296);

    pnl360 = new QGroupBox(QStringLiteral("Virtual Tour"), this);
    pnl360->setGeometry(200, 0, 417, 329);
    pic360 = new QWidget(pnl360);
    pic360->setAutoFillBackground(true);
    pic360->setPalette(white);
    pic360->setGeometry(8, 16, 401, 273);
    ctl360 = new QLabel(pic360);
    ctl360->move(0, 0);
    ctlScroll = new QScrollBar(Qt::Horizontal, pnl360);
    ctlScroll->setRange(0, 100);
    ctlScroll->setSingleStep(5);
    ctlScroll->setPageStep(20);
    ctlScroll->setGeometry(8, 288, 401, ctlScroll->sizeHint().height());
    connect(ctlScroll, &QScrollBar::valueChanged, this, &frmDocument::Pan);
    connect(ctlScroll, &QScrollBar::sliderMoved, this, &frmDocument::Pan);
    lbl360 =
        new QLabel(QStringLiteral("Use the scroll bar to move your image left and right"), pnl360);
    lbl360->move(8, 304);

    pnlECW->hide();
    pnl360->hide();

    QMdiSubWindow* sub = main_.AddChild(this);
    // The smallest window the layout allows: 5000 x 2400 twips.
    sub->setMinimumSize(DocumentLayout::MinWidth / platform::TwipsPerPixel + 1,
                        DocumentLayout::MinHeight / platform::TwipsPerPixel);
}

frmDocument::~frmDocument() = default;

bool frmDocument::LoadFromFile(const QString& theFilename) {
    if (!Wizard_->Load(theFilename))
        return false;
    const int locations = locationCount(*Wizard_);
    for (int l = 1; l <= locations; ++l) {
        const std::shared_ptr<clsWizLocation> loc = location(*Wizard_, l);
        QTreeWidgetItem* node = addNode(nullptr, DocumentTree::LocationKey(l), loc->Name(), 1,
                                        DocumentTree::LocationTag);
        node->setExpanded(true);
        const int galleries = loc->gallery(0).count();
        for (int g = 1; g <= galleries; ++g) {
            const std::shared_ptr<clsWizGallery> gal = gallery(*Wizard_, l, g);
            addNode(node, DocumentTree::GalleryKey(l, g), gal->Name(),
                    DocumentTree::GalleryImage(gal->GalType(), photoCount(*gal)),
                    DocumentTree::GalleryTag);
        }
    }
    TreeChanged_ = false;
    ShowFirst();
    setWindowTitle(Wizard_->Filename());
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
    main_.SetToolbarState(state);
    ToolState_ = state;
}

bool frmDocument::Modified() const {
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
    const QPixmap p = ctl360->pixmap();
    return p.isNull() ? QImage() : p.toImage();
}

QString frmDocument::txtDegreesText() const {
    return txtDegrees->text();
}

int frmDocument::SelectedLocation() const {
    const QTreeWidgetItem* node = treeGallery_->currentItem();
    return node ? DocumentTree::LocationOfKey(node->data(0, DocumentTree::KeyRole).toString()) : 0;
}

int frmDocument::SelectedGallery() const {
    const QTreeWidgetItem* node = treeGallery_->currentItem();
    return node ? DocumentTree::GalleryOfKey(node->data(0, DocumentTree::KeyRole).toString()) : 0;
}

QTreeWidgetItem* frmDocument::addNode(QTreeWidgetItem* parent, const QString& key,
                                      const QString& text, int image, const QString& tag) {
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(treeGallery_);
    node->setText(0, text);
    node->setData(0, DocumentTree::KeyRole, key);
    node->setData(0, DocumentTree::TagRole, tag);
    setNodeImage(node, image);
    nodeOrder_ << key;
    return node;
}

void frmDocument::setNodeImage(QTreeWidgetItem* node, int image) {
    node->setData(0, DocumentTree::ImageRole, image);
    node->setIcon(0, TreeIcon(image));
}

QTreeWidgetItem* frmDocument::findNode(const QString& key) const {
    for (QTreeWidgetItemIterator it(treeGallery_); *it; ++it)
        if ((*it)->data(0, DocumentTree::KeyRole).toString() == key)
            return *it;
    return nullptr;
}

void frmDocument::removeNode(QTreeWidgetItem* node) {
    const std::function<void(QTreeWidgetItem*)> forget = [&](QTreeWidgetItem* n) {
        nodeOrder_.removeAll(n->data(0, DocumentTree::KeyRole).toString());
        for (int i = 0; i < n->childCount(); ++i)
            forget(n->child(i));
    };
    forget(node);
    delete node;
}

void frmDocument::NodeClick(QTreeWidgetItem* node) {
    const QString tag = node->data(0, DocumentTree::TagRole).toString();
    if (tag == DocumentTree::LocationTag)
        LocationDisplay();
    else if (tag == DocumentTree::GalleryTag)
        GalleryDisplay();
}

bool frmDocument::eventFilter(QObject* watched, QEvent* event) {
    if (watched == treeGallery_ && event->type() == QEvent::KeyPress) {
        keyNavigating_ = true;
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
        outerHeight +=
            sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &caption, sub) +
            2 * sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub);
    }
    const int height = outerHeight * platform::TwipsPerPixel;
    const int scrollHeight = ctlScroll->sizeHint().height();
    // The hint wraps to the width of the picture box, which does not depend on its height. In a
    // narrow window it would take many lines: it gets the whole lines that fit in half of the
    // room it shares with the picture box, and the rest is cut, so that the gallery stays in view.
    const DocumentLayout bare = DocumentLayout::Compute(width, height, kMargin, 0, 0);
    const int line = lblHint->fontMetrics().lineSpacing();
    const int hintHeight =
        std::min(std::max(lblHint->heightForWidth(platform::Pixels(bare.picECWWidth)), line),
                 std::max(platform::Pixels(bare.picECWHeight) / 2 / line * line, line));
    const DocumentLayout l =
        DocumentLayout::Compute(width, height, kMargin, hintHeight * platform::TwipsPerPixel,
                                scrollHeight * platform::TwipsPerPixel);
    treeGallery_->resize(treeGallery_->width(), platform::Pixels(l.treeHeight));

    pnlECW->resize(platform::Pixels(l.pnlECWWidth), platform::Pixels(l.pnlECWHeight));
    picECW->resize(platform::Pixels(l.picECWWidth), platform::Pixels(l.picECWHeight));
    lblHint->setGeometry(8, platform::Pixels(l.lblHintTop), platform::Pixels(l.picECWWidth),
                         hintHeight);
    if (QWidget* view = ctlECW_->widget())
        view->resize(picECW->size());
    ctlECW_->SetExtentsAll();

    pnl360->resize(platform::Pixels(l.pnl360Width), platform::Pixels(l.pnl360Height));
    pic360->resize(platform::Pixels(l.pic360Width), platform::Pixels(l.pic360Height));
    ctlScroll->setGeometry(8, platform::Pixels(l.ctlScrollTop), platform::Pixels(l.ctlScrollWidth),
                           scrollHeight);
    lbl360->move(8, platform::Pixels(l.lbl360Top));
    ctlScroll->setVisible(ctl360->width() > pic360->width());
}

void frmDocument::Pan(int value) {
    ctl360->move(DocumentLayout::PanLeft(ctl360->width(), ctlScroll->width(), value), 0);
}

void frmDocument::LocationDisplay() {
    pnl360->hide();
    pnlECW->hide();
    SetToolState(4);
}

void frmDocument::GalleryDisplay() {
    try {
        const std::shared_ptr<clsWizGallery> shown =
            gallery(*Wizard_, SelectedLocation(), SelectedGallery());
        clsWizGallery& G = *shown;
        const QString source = G.Source();
        const GalleryDisplayPlan plan =
            PlanGalleryDisplay(photoCount(G), source, ctlECW_->GetFileName(),
                               !source.isEmpty() && QFileInfo(source).isFile(), G.GalType());
        if (plan == GalleryDisplayPlan::NoPhotos) {
            SetToolState(3);
            return;
        }
        pnl360->hide();
        pnlECW->hide();
        if (plan == GalleryDisplayPlan::AlreadyShown) {
            pnlECW->show();
            SetToolState(1);
            return;
        }
        ctlECW_->Close(true);
        if (plan == GalleryDisplayPlan::OpenZoom) {
            if (ctlECW_->OpenEx(source)) {
                pnlECW->show();
                {
                    const BusyScope busy(busy_);
                    QCoreApplication::processEvents();
                }
                ctlECW_->SetExtentsAll();
                SetToolState(1);
            } else {
                pnlECW->hide();
                ctlECW_->Close(true);
                SetToolState(5);
            }
        } else if (plan == GalleryDisplayPlan::ShowTour) {
            showTour(G);
        }
        Layout();
    } catch (const std::exception&) {
        SetToolState(3);
    }
}

void frmDocument::showTour(clsWizGallery& G) {
    platform::ImgX img;
    img.LoadFile(G.Source());
    img.Unscramble(modRegistry_TourPassPhrase(context_.services.settings));
    const QImage panorama = img.Picture();
    ctl360->setPixmap(QPixmap::fromImage(panorama));
    ctl360->resize(panorama.size());
    txtDegrees->setText(QString::number(G.Degrees()));
    ctlScroll->setValue(0);
    Pan(0);
    pnl360->show();
    SetToolState(2);
}

void frmDocument::ShowFirst() {
    try {
        QTreeWidgetItem* node = nullptr;
        if (nodeOrder_.size() >= 2)
            node = findNode(nodeOrder_[1]);
        else if (nodeOrder_.size() == 1)
            node = findNode(nodeOrder_[0]);
        if (!node)
            return;
        treeGallery_->setCurrentItem(node);
        if (nodeOrder_.size() >= 2)
            GalleryDisplay();
        else
            LocationDisplay();
    } catch (const std::exception&) {
        // Nothing to show.
    }
}

void frmDocument::LocationNew() {
    using wizStrings::LocationPrompt;
    if (locationCount(*Wizard_) != 0) {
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
    const int l = Wizard_->NewLocation();
    QTreeWidgetItem* node =
        addNode(nullptr, DocumentTree::LocationKey(l), answer, 1, DocumentTree::LocationTag);
    location(*Wizard_, l)->Name(answer);
    treeGallery_->setCurrentItem(node);
    LocationDisplay();
    TreeChanged_ = true;
}

bool frmDocument::GalleryNew() {
    using wizStrings::GalleryPrompt;
    try {
        const QString answer =
            context_.prompts.input({QStringLiteral("Please enter a name for this ") + GalleryPrompt,
                                    QStringLiteral("New ") + GalleryPrompt, QString()});
        if (answer.isEmpty())
            return true;
        const int l = SelectedLocation();
        const int g = location(*Wizard_, l)->NewGallery();
        const std::shared_ptr<clsWizGallery> added = gallery(*Wizard_, l, g);
        clsWizGallery& G = *added;
        G.Name(answer);
        QTreeWidgetItem* node = addNode(treeGallery_->currentItem(), DocumentTree::GalleryKey(l, g),
                                        answer, 4, DocumentTree::GalleryTag);
        treeGallery_->scrollToItem(node);
        treeGallery_->setCurrentItem(node);
        GalleryEdit();
        if (QTreeWidgetItem* shown = findNode(DocumentTree::GalleryKey(l, g));
            shown && photoCount(G) > 0)
            setNodeImage(shown, G.GalType() + 2);
        GalleryDisplay();
        return true;
    } catch (const std::exception& e) {
        modCommon_ShowError(context_.prompts, QStringLiteral("Document: GalleryNew"), e);
        return false;
    }
}

void frmDocument::GalleryEdit() {
    const EnableOnExit enable{main_};
    const BusyScope busy(busy_);
    try {
        const int l = SelectedLocation();
        const int g = SelectedGallery();
        const std::shared_ptr<clsWizGallery> chosen = gallery(*Wizard_, l, g);
        clsWizGallery& G = *chosen;
        if (!ctlECW_->GetFileName().isEmpty())
            ctlECW_->Close(true);
        const Subsystems& windows = context_.subsystems;
        if (windows.chooser && windows.chooser->makeGallery(G)) {
            if (G.GalType() == 0)
                G.Compress();
            else if (windows.joiner)
                windows.joiner->StitchImages(G);
        }
        if (QTreeWidgetItem* node = findNode(DocumentTree::GalleryKey(l, g));
            node && photoCount(G) > 0)
            setNodeImage(node, G.GalType() + 2);
        GalleryDisplay();
    } catch (const std::exception&) {
        // The main window is enabled again on the way out.
    }
}

void frmDocument::GalleryDelete() {
    try {
        const std::shared_ptr<clsWizGallery> doomed =
            gallery(*Wizard_, SelectedLocation(), SelectedGallery());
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
        treeGallery_->setCurrentItem(node->parent());
        removeNode(node);
        LocationDisplay();
        TreeChanged_ = true;
    } catch (const std::exception& e) {
        modCommon_ShowError(context_.prompts, QStringLiteral("Document: GalleryDelete"), e);
        TreeChanged_ = true;
    }
}

void frmDocument::LocationDelete() {
    try {
        const int l = SelectedLocation();
        location(*Wizard_, l)->Delete();
        // The location's own node goes, with its galleries, whichever of them is selected.
        if (QTreeWidgetItem* node = findNode(DocumentTree::LocationKey(l)))
            removeNode(node);
        TreeChanged_ = true;
    } catch (const std::exception& e) {
        modCommon_ShowError(context_.prompts, QStringLiteral("Document: GalleryDelete"), e);
        TreeChanged_ = true;
    }
}

bool frmDocument::SaveToFile(const QString& theFilename) {
    QString name = theFilename;
    if (name.isEmpty()) {
        name = Wizard_->Filename();
        if (!name.isEmpty() && !name.contains(QLatin1Char('/')))
            name = Wizard_->Directory() + name;
    }
    if (name.isEmpty())
        return false;
    ctlECW_->Close(true);
    const bool saved = Wizard_->Save(name);
    if (saved)
        setWindowTitle(Wizard_->Filename());
    return saved;
}

void frmDocument::doUpload() {
    const BusyScope busy(busy_);
    try {
        if (context_.subsystems.upload)
            context_.subsystems.upload->Upload(*Wizard_);
    } catch (const std::exception& e) {
        modCommon_ShowError(context_.prompts, QStringLiteral("Document: doUpload"), e);
    }
}

void frmDocument::SetMenu(int lMenu) {
    if (lMenu != 0)
        return;
    for (QAction* a : {main_.mnuNew, main_.mnuOpen, main_.mnuWizard, main_.mnuSaveAs,
                       main_.mnuOptions, main_.mnuExit})
        a->setEnabled(true);
    main_.mnuSave->setEnabled(Modified());
    main_.mnuUpload->setEnabled(Wizard_->isUploadReady());
}

void frmDocument::closeEvent(QCloseEvent* event) {
    if (busy_ > 0) {
        // A command of this window is still running in another window.
        event->ignore();
        return;
    }
    bool close = true;
    if (Wizard_->Modified()) {
        const platform::Answer answer =
            context_.prompts.message({QStringLiteral("Do you want to save any changes made?"),
                                      QStringLiteral("Save Changes"), platform::Icon::None,
                                      platform::Buttons::YesNoCancel, platform::Answer::Yes});
        if (answer == platform::Answer::Cancel)
            close = false;
        else if (answer == platform::Answer::Yes)
            close = main_.Save(this);
    }
    SetToolState(5);
    if (!close) {
        event->ignore();
        return;
    }
    ctlECW_->Close(true);
    event->accept();
}
