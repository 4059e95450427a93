#include "shell/frmWizard.h"

#include "model/clsWizGallery.h"
#include "model/clsWizLocation.h"
#include "model/clsWizard.h"
#include "model/modCommon.h"
#include "model/modOvoCreator_CleanName.h"
#include "model/wizStrings.h"
#include "photos/GalleryIcons.h"
#include "shell/ScopeGuards.h"
#include "shell/ShellContext.h"
#include "shell/SkipOnError.h"
#include "shell/WizardArt.h"
#include "shell/WrappedText.h"
#include "shell/frmMain.h"
#include "shell/modOvoCreator.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <algorithm>

namespace {

void setColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
    QPalette p = widget->palette();
    p.setColor(role, colour);
    widget->setPalette(p);
}

QWidget* whitePage(const QString& name, QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(name);
    page->setAutoFillBackground(true);
    setColour(page, QPalette::Window, Qt::white);
    page->hide();
    return page;
}

QLabel* picture(const QString& name, const QPixmap& pixmap, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setPixmap(pixmap);
    return label;
}

} // namespace

frmWizard::frmWizard(frmMain& main, ShellContext& context)
    : main_(main)
    , context_(context)
    , FSM_(context.services, *this,
           WizardPeers{context.subsystems.chooser, context.subsystems.joiner,
                       [](clsWizGallery& gallery) { gallery.Compress(); }}) {
    build();
    frame_ = main_.AddChild(this);
    // A fixed frame with a caption only: no close, minimise or maximise button.
    frame_->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    frame_->adjustSize();
    frame_->setFixedSize(frame_->size());
    frame_->hide();
    // In the top-left corner of the document area, where the whole window shows first.
    frame_->move(0, 0);
    context_.wizardWindow = this;
    Form_Load();
}

frmWizard::~frmWizard() = default;

void frmWizard::build() {
    setObjectName(QStringLiteral("frmWizard"));
    setWindowTitle(App_Title);
    setAutoFillBackground(true);
    setColour(this, QPalette::Window, Qt::white);
    setFixedSize(kWidth, kHeight);

    // Left column, back to front: the list's panel, the list, the welcome picture.
    imgLeft[1] = picture(QStringLiteral("imgLeft1"), WizardListPanel(), this);
    imgLeft[1]->setGeometry(0, 0, 199, 289);
    lblLocation = new QLabel(this);
    lblLocation->setObjectName(QStringLiteral("lblLocation"));
    QFont bold(QStringLiteral("MS Sans Serif"));
    bold.setPointSizeF(8.25);
    bold.setBold(true);
    lblLocation->setFont(bold);
    setColour(lblLocation, QPalette::WindowText, Qt::white);
    lblLocation->setGeometry(48, 16, 145, 25);
    const QPixmap tour = TourIcon(32, Qt::white);
    const QPixmap zoom = ZoomGalleryIcon(32);
    for (int i = 0; i < kRows; ++i) {
        const auto row = static_cast<std::size_t>(i);
        icon360[row] = picture(QStringLiteral("icon360_%1").arg(i), tour, this);
        icon360[row]->hide();
        iconGallery[row] = picture(QStringLiteral("iconGallery_%1").arg(i), zoom, this);
        iconGallery[row]->hide();
        lblGallery[row] = new QLabel(this);
        lblGallery[row]->setObjectName(QStringLiteral("lblGallery_%1").arg(i));
        setColour(lblGallery[row], QPalette::WindowText, Qt::white);
    }
    placeRows(kFirstRowTop);
    imgLeft[0] = picture(QStringLiteral("imgLeft0"), WizardWelcomePicture(), this);
    imgLeft[0]->setGeometry(0, 0, 199, 287);
    imgLeft[0]->setAccessibleName(QStringLiteral("Welcome to the ") + App_Title +
                                  QStringLiteral(" Wizard"));

    // The address page.
    frmArea = whitePage(QStringLiteral("frmArea"), this);
    frmArea->setGeometry(200, -24, 297, 305);
    Image3 = picture(QStringLiteral("Image3"), WizardAddressPicture(), frmArea);
    Image3->setGeometry(0, 24, 301, 172);
    Image3->setAccessibleName(QStringLiteral("Please enter the Property Address."));
    Label1 = new QLabel(QStringLiteral("Property Address"), frmArea);
    Label1->move(8, 250);
    txtAreaTitle_ = new QLineEdit(frmArea);
    txtAreaTitle_->setObjectName(QStringLiteral("txtAreaTitle"));
    txtAreaTitle_->setAccessibleName(Label1->text());
    Label1->setBuddy(txtAreaTitle_);
    // The box ends where it ends in the design; it starts after the label however wide the
    // label's font makes it.
    const int boxLeft = std::max(96, 8 + Label1->sizeHint().width() + 6);
    txtAreaTitle_->setGeometry(boxLeft, 246, 281 - boxLeft, 23);

    // The gallery page.
    frmImage = whitePage(QStringLiteral("frmImage"), this);
    frmImage->setGeometry(200, 0, 297, 281);
    Image1 = picture(QStringLiteral("Image1"), WizardGalleryPicture(), frmImage);
    Image1->setGeometry(0, 0, 300, 189);
    Image1->setAccessibleName(QStringLiteral("Name your 360° Virtual Tour or Zoom Photo Gallery."));
    Label2 = new QLabel(QStringLiteral("360° Virtual Tour or Zoom Gallery Name"), frmImage);
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label2->setGeometry(8, 180, 100, 46);
    txtImageTitle_ = new QLineEdit(frmImage);
    txtImageTitle_->setObjectName(QStringLiteral("txtImageTitle"));
    txtImageTitle_->setAccessibleName(Label2->text());
    Label2->setBuddy(txtImageTitle_);
    txtImageTitle_->setGeometry(112, 190, 185, 23);
    cmdImage = new QPushButton(frmImage);
    cmdImage->setObjectName(QStringLiteral("cmdImage"));
    cmdImage->setIcon(QIcon(WizardPhotoButtonPicture()));
    cmdImage->setIconSize(QSize(226, 37));
    cmdImage->setAccessibleName(QStringLiteral("Click here to change the photos"));
    setColour(cmdImage, QPalette::Button, Qt::white);
    cmdImage->setGeometry(32, 224, 249, 49);

    // The finish page.
    frmFinish = whitePage(QStringLiteral("frmFinish"), this);
    frmFinish->setGeometry(200, 0, 297, 281);
    Image2 = picture(QStringLiteral("Image2"), WizardFinishPicture(), frmFinish);
    Image2->setGeometry(0, 16, 301, 168);
    Image2->setAccessibleName(QStringLiteral("Congratulations!"));

    // Bottom: the line, the help hint and the buttons.
    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::NoFrame);
    Line1->setAutoFillBackground(true);
    setColour(Line1, QPalette::Window, QColor(0x80, 0x80, 0x80));
    Line1->setGeometry(0, 288, kWidth, 2);
    Label3 = new QLabel(QStringLiteral("Press F1 for help at any time"), this);
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setAutoFillBackground(true);
    Label3->setBackgroundRole(QPalette::Base);
    Label3->setGeometry(8, 300, 224, 17);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setGeometry(240, 296, 81, 25);
    cmdPrevious = new QPushButton(QStringLiteral("P&revious"), this);
    cmdPrevious->setGeometry(328, 296, 81, 25);
    cmdPrevious->setEnabled(false);
    cmdNext = new QPushButton(QStringLiteral("&Next"), this);
    cmdNext->setGeometry(416, 296, 81, 25);
    cmdNext->setDefault(true);

    // The tab order follows the pages: the box, the photo button, then the buttons.
    setTabOrder(txtAreaTitle_, txtImageTitle_);
    setTabOrder(txtImageTitle_, cmdImage);
    setTabOrder(cmdImage, cmdCancel);
    setTabOrder(cmdCancel, cmdPrevious);
    setTabOrder(cmdPrevious, cmdNext);

    connect(cmdNext, &QPushButton::clicked, this, [this] { click(WizardFSM::Next); });
    connect(cmdPrevious, &QPushButton::clicked, this, [this] { click(WizardFSM::Previous); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { click(WizardFSM::Cancel); });
    connect(cmdImage, &QPushButton::clicked, this, [this] { click(WizardFSM::Photos); });
}

void frmWizard::Form_Load() {
    main_.EnableWizardCommand(false);
    Form_Activate();
}

void frmWizard::Form_Activate() {
    // The document area maximizes a window that becomes active while a maximized one was
    // active; the wizard keeps its fixed size in front of the maximized project windows.
    if (frame_ && frame_->isMaximized())
        frame_->showNormal();
    main_.mnuSave->setEnabled(false);
    main_.mnuSaveAs->setEnabled(false);
    main_.mnuUpload->setEnabled(false);
    main_.SetToolbarState(6);
}

void frmWizard::SetMenu(int lMenu) {
    if (lMenu == 0)
        main_.SetFileMenuWithoutProject();
}

void frmWizard::Start() {
    FSM_.Reset();
    wizStrings_Initialise();
    WizardRunning = true;
    // A wizard started over shows no gallery of the project it dropped.
    showAddress(QString());
    clearRows(0);
    ShowState(FSM_.WizardState);
    main_.EnableWizardCommand(!WizardRunning);
    frame_->show();
    main_.mdiArea().setActiveSubWindow(frame_);
    txtAreaTitle_->setFocus();
}

void frmWizard::Load(const QString& sFilename) {
    Wizard().Load(sFilename);
    frame_->show();
    main_.mdiArea().setActiveSubWindow(frame_);
}

QString frmWizard::completeString(const QVariant& theTemplate) {
    return FSM_.completeString(theTemplate);
}

void frmWizard::click(int action) {
    const BusyScope busy(busy_);
    FSM_.WizardState = FSM_.FSM(FSM_.WizardState, action);
}

QString frmWizard::txtAreaTitle() const {
    return txtAreaTitle_->text();
}

QString frmWizard::txtImageTitle() const {
    return txtImageTitle_->text();
}

void frmWizard::FocusAreaTitle() {
    txtAreaTitle_->setFocus();
}

void frmWizard::FocusImageTitle() {
    txtImageTitle_->setFocus();
}

void frmWizard::SetEnabled(bool enabled) {
    if (!enabled) {
        // Qt hands the focus of a widget being disabled to the next one in the main window,
        // which would make a project window the active child while the wizard builds.
        focusBeforeDisabled_ = focusWidget();
        if (focusBeforeDisabled_)
            focusBeforeDisabled_->clearFocus();
    }
    setEnabled(enabled);
    if (enabled && focusBeforeDisabled_) {
        focusBeforeDisabled_->setFocus();
        focusBeforeDisabled_ = nullptr;
    }
}

void frmWizard::ShowState(int state) {
    switch (state) {
    case WizardFSM::AddressPage:
        frmArea->show();
        frmImage->hide();
        frmFinish->hide();
        imgLeft[0]->show();
        cmdNext->setEnabled(true);
        cmdPrevious->setEnabled(FSM_.CurrentLocation > 1);
        txtAreaTitle_->setFocus();
        skipOnError([&] { frmArea->setWindowTitle(completeString(wizStrings::LocationTitle)); });
        skipOnError([&] { txtAreaTitle_->setText(FSM_.Location()->Name()); });
        txtAreaTitle_->setFocus();
        break;
    case WizardFSM::GalleryPage:
        frmImage->show();
        frmArea->hide();
        frmFinish->hide();
        imgLeft[0]->hide();
        skipOnError([&] { ShowGalleryList(); });
        cmdNext->setText(QStringLiteral("&Next"));
        cmdNext->setEnabled(true);
        cmdPrevious->setEnabled(true);
        skipOnError([&] { cmdImage->setVisible(FSM_.Gallery()->Image(0).count() > 0); });
        txtImageTitle_->setFocus();
        skipOnError([&] { frmImage->setWindowTitle(completeString(wizStrings::GalleryTitle)); });
        skipOnError([&] { txtImageTitle_->setText(FSM_.Gallery()->Name()); });
        txtImageTitle_->setFocus();
        break;
    case WizardFSM::FinishPage:
        frmFinish->show();
        frmArea->hide();
        frmImage->hide();
        skipOnError([&] { ShowGalleryList(); });
        cmdNext->setText(QStringLiteral("&Finish"));
        cmdNext->setEnabled(true);
        cmdPrevious->setEnabled(true);
        // The box that had the focus is hidden now; Enter finishes.
        cmdNext->setFocus();
        break;
    case WizardFSM::Leave:
        main_.setEnabled(true);
        unload();
        break;
    case WizardFSM::FinishStep:
        if (CreateAndSave()) {
            main_.setEnabled(true);
            unload();
        } else {
            comeToFront();
        }
        break;
    default:
        break;
    }
}

void frmWizard::placeRows(int top) {
    for (int i = 0; i < kRows; ++i) {
        const auto row = static_cast<std::size_t>(i);
        const int y = top + kRowHeight * i;
        icon360[row]->setGeometry(48, y, 32, 32);
        iconGallery[row]->setGeometry(48, y, 32, 32);
        // Beside its icon, with room for a name of two lines.
        lblGallery[row]->setGeometry(88, y, 105, kRowHeight);
    }
}

void frmWizard::showAddress(const QString& address) {
    // The address is what the agent checks the whole project against, so it is shown whole:
    // wrapped over as many lines as leave the rows of the galleries the wizard can make on the
    // panel, with the list moved down below it. Only a longer one is cut, whole in its tip.
    constexpr int gap = 4;
    constexpr int filledRows = WizardFSM::kAskUpTo + 1;
    const int lineSpacing = lblLocation->fontMetrics().lineSpacing();
    const int room = imgLeft[1]->height() - filledRows * kRowHeight - lblLocation->y() - 2 * gap;
    const int lines = ShowWrapped(*lblLocation, address, std::max(1, room / lineSpacing));
    const int height = std::max(25, lines * lineSpacing + gap);
    lblLocation->resize(lblLocation->width(), height);
    placeRows(std::max(kFirstRowTop, lblLocation->y() + height + gap));
}

void frmWizard::ShowGalleryList() {
    const std::shared_ptr<clsWizLocation> location = FSM_.Location();
    showAddress(location->Name());
    const int galleries = location->gallery(0).count();
    for (int k = 1; k <= galleries && k <= kRows; ++k) {
        const std::shared_ptr<clsWizGallery> gallery = location->gallery(k).get();
        if (gallery->Image(0).count() == 0)
            continue;
        const auto row = static_cast<std::size_t>(k - 1);
        icon360[row]->setVisible(gallery->GalType() == 1);
        iconGallery[row]->setVisible(gallery->GalType() == 0);
        ShowWrapped(*lblGallery[row], gallery->Name(), 2);
        setColour(lblGallery[row], QPalette::WindowText,
                  k == FSM_.CurrentGallery ? QColor(255, 0, 0) : QColor(Qt::white));
    }
    clearRows(galleries);
}

void frmWizard::clearRows(int first) {
    for (int row = first; row < kRows; ++row) {
        const auto r = static_cast<std::size_t>(row);
        icon360[r]->hide();
        iconGallery[r]->hide();
        ShowWrapped(*lblGallery[r], QString(), 2);
    }
}

bool frmWizard::CreateAndSave() {
    try {
        {
            main_.setEnabled(false);
            const EnableOnExit enable{main_};
            Wizard().Compress();
        }
        CommonDialog& dialog = main_.ctlDialog;
        dialog.DefaultExt = QStringLiteral("ovo");
        dialog.DialogTitle = QStringLiteral("Save As");
        dialog.Filter = App_Title + QStringLiteral(" Project (*.ovo)|*.ovo");
        const Indexed<clsWizLocation> first = Wizard().Location(1);
        dialog.FileName = modOvoCreator_CleanName(first ? first->Name() : QString());
        dialog.ShowSave();
        const QString path = dialog.FileName;
        if (!path.contains(QStringLiteral(".ovo"), Qt::CaseSensitive))
            return false;
        // A project that could not be saved stays in the wizard, which keeps its finish page:
        // the project's own box has told the user why.
        if (!Wizard().Save(path))
            return false;
        modOvoCreator_OpenProject(main_, path);
        main_.ClickToolbar(6);
        return true;
    } catch (const std::exception& e) {
        modCommon_ShowError(context_.prompts, QStringLiteral("Document: CreateAndSave"), e);
        return false;
    }
}

void frmWizard::comeToFront() {
    // Disabling the main window for the build took the focus from the wizard, and the dialog
    // and boxes of the step took the activation from the main window. When it gets that back,
    // the main window gives the focus to its focus widget or, with none, to its first child
    // that takes one, which would bring a project window to the front over the wizard.
    main_.mdiArea().setActiveSubWindow(frame_);
    cmdNext->setFocus();
}

void frmWizard::unload() {
    unloading_ = true;
    if (!frame_->close())
        unloading_ = false;
}

void frmWizard::closeEvent(QCloseEvent* event) {
    if (busy_ > 0 && !unloading_) {
        // A button of the wizard is still running, in another window or in a build.
        event->ignore();
        return;
    }
    main_.EnableWizardCommand(true);
    WizardRunning = false;
    if (context_.wizardWindow == this)
        context_.wizardWindow = nullptr;
    event->accept();
}

void frmWizard::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F1:
        main_.ShowHelp(false);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Enter presses the button that has the focus, else the default button, Next.
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        QPushButton* button = focused && isAncestorOf(focused) ? focused : cmdNext;
        if (button->isEnabled() && button->isVisible())
            button->click();
        break;
    }
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void frmWizardStarter::Start(frmMain& main) {
    auto* wizard = qobject_cast<frmWizard*>(main.context().wizardWindow.data());
    if (!wizard)
        wizard = new frmWizard(main, main.context());
    else if (wizard->Busy())
        return;
    wizard->Start();
}
