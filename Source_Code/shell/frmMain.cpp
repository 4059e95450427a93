/*
 * The program's main window: it builds the File, Window and Help menus, a popup menu and a
 * fourteen-slot tool bar, and sends most menu entries and tool buttons through ClickToolbar by
 * index to the project window in front of the document area. Start runs once at launch: it checks
 * that the compressor is installed, then opens the project named on the command line, runs the
 * wizard, or starts a new project. Save and SaveAs call each other: Save hands an unnamed project
 * to SaveAs, and SaveAs sets the name, then calls Save. Closing asks each child in turn and then
 * stores the window's placement for the next run.
 */
#include "shell/frmMain.h"

#include "model/modCommon.h"
#include "model/modOvoCreator_UpdateCheckDate.h"
#include "model/modRegistry.h"
#include "model/wizStrings.h"
#include "platform/Error.h"
#include "platform/HelpViewer.h"
#include "platform/ImgX.h"
#include "platform/Prompts.h"
#include "shell/ChildWindow.h"
#include "shell/EcwViewControl.h"
#include "shell/OptionsValues.h"
#include "shell/ShellContext.h"
#include "shell/Subsystems.h"
#include "shell/ToolbarButtons.h"
#include "shell/ToolbarIcons.h"
#include "shell/WindowPlacement.h"
#include "shell/frmTitle.h"
#include "shell/modOvoCreator.h"
#include "shell/modOvoCreator_SetToolbarState.h"
#include "shell/modOvoCreator_ShowOptions.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <cmath>
#include <limits>

namespace {

// The tool bar's buttons as the tool-bar states address them.
class ActionButtons : public ToolbarButtons {
public:
    // Lets modOvoCreator_SetToolbarState show, hide, enable and disable tool buttons by 1-based
    // index. Separators at 5 and 10 are addressable too, and an index with no action throws
    // "Invalid key".
    explicit ActionButtons(const frmMain& main)
        : main_(main) {}
    void SetShown(int index, bool shown) override { action(index).setVisible(shown); }
    void SetEnabled(int index, bool enabled) override { action(index).setEnabled(enabled); }

private:
    QAction& action(int index) const {
        QAction* a = main_.ToolButton(index);
        if (!a)
            throw platform::Error(QStringLiteral("ctlToolbar"), QStringLiteral("Invalid key"));
        return *a;
    }
    const frmMain& main_;
};

// A null caption marks a separator slot in kButtons.
struct ButtonDesign {
    const char* caption;
    const char* toolTip;
};

// Index 1 to 14; separators at 5 and 10.
const ButtonDesign kButtons[] = {
    {"New", "Start new project."},
    {" Wizard ", "Start the OvoCreator Wizard"},
    {"Open ", "Open existing project."},
    {"Save", "Save current project."},
    {nullptr, nullptr},
    {"Upload", "Upload files to Internet."},
    {"Create", "Add a Gallery/Virtual Tour"},
    {"Edit", "Edit this Gallery/Virtual Tour"},
    {"Delete", "Delete this Gallery/Virtual Tour"},
    {nullptr, nullptr},
    {"Zoom", "Zoom the selected image."},
    {"Move", "Move the selected image."},
    {"Reset", "Fit Gallery to window"},
    {"Preview", "Preview your Virtual Tour"},
};

// A text converted to a 16-bit whole number as the system converts it: rounded half to even,
// an error when it is not a number or out of range.
int toInteger16(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok)
        throw platform::Error(QStringLiteral("frmMain"), QStringLiteral("Type mismatch"));
    // nearbyint follows the current rounding mode, which by default is round-half-to-even: "2.5"
    // gives 2 and "3.5" gives 4. A value outside -32768..32767 after rounding, such as "40000", is
    // an Overflow.
    const double rounded = std::nearbyint(value);
    if (rounded < std::numeric_limits<qint16>::min() ||
        rounded > std::numeric_limits<qint16>::max())
        throw platform::Error(QStringLiteral("frmMain"), QStringLiteral("Overflow"));
    return static_cast<int>(rounded);
}

} // namespace

frmMain::frmMain(ShellContext& context, QWidget* parent)
    : QMainWindow(parent)
    , ctlDialog(context.prompts)
    , context_(context)
    , buttons_(std::make_unique<ActionButtons>(*this)) {
    setWindowTitle(App_Title);
    setStyleSheet(QStringLiteral("QMdiArea { background: white; }"));
    mdi_ = new QMdiArea(this);
    mdi_->setBackground(Qt::white);
    setCentralWidget(mdi_);
    // Called for its side effect: QMainWindow creates the status bar on first use.
    statusBar();
    buildMenus();
    buildToolbar();
    connect(mdi_, &QMdiArea::subWindowActivated, this, &frmMain::childActivated);
    // Registered last, so the context hands out a fully built main window.
    context_.mainWindow = this;
}

frmMain::~frmMain() {
    // The area announces its last window's deactivation while it is torn down, after this
    // window has stopped being a frmMain.
    disconnect(mdi_, nullptr, this, nullptr);
}

// Each menu entry calls ClickToolbar with the same index as the matching button (New 1, Wizard 2,
// Open 3, Save 4). Indices 100, 110 and 111 have no button, so only menus reach them. The Upload
// entry calls doUpload directly, without the Uploadable message that tool button 6 shows.
void frmMain::buildMenus() {
    mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuNew = mnuFile->addAction(QStringLiteral("&New"), this, [this] { ClickToolbar(1); });
    mnuOpen = mnuFile->addAction(QStringLiteral("&Open..."), this, [this] { ClickToolbar(3); });
    mnuWizard = mnuFile->addAction(QStringLiteral("&Wizard..."), this, [this] { ClickToolbar(2); });
    mnuFile->addSeparator();
    mnuSave = mnuFile->addAction(QStringLiteral("&Save"), this, [this] { ClickToolbar(4); });
    mnuSaveAs =
        mnuFile->addAction(QStringLiteral("Save &As..."), this, [this] { ClickToolbar(100); });
    mnuFile->addSeparator();
    mnuUpload = mnuFile->addAction(QStringLiteral("&Upload To Internet..."), this, [this] {
        try {
            ActiveChild().doUpload();
        } catch (const std::exception& e) {
            modCommon_ShowError(context_.prompts, QStringLiteral("Main: mnuUpload"), e);
        }
    });
    // Starts disabled; RefreshFileMenu sets it each time the File menu opens.
    mnuUpload->setEnabled(false);
    mnuFile->addSeparator();
    mnuOptions = mnuFile->addAction(QStringLiteral("&Options"), this, &frmMain::ShowOptions);
    mnuFile->addSeparator();
    mnuExit = mnuFile->addAction(QStringLiteral("E&xit"), this, &QWidget::close);
    // Enabled states are worked out just before the menu appears, so they always follow the
    // project in front at that moment.
    connect(mnuFile, &QMenu::aboutToShow, this, &frmMain::RefreshFileMenu);

    mnuWindow = menuBar()->addMenu(QStringLiteral("Window"));
    // The Window menu is rebuilt on every opening, so it lists the windows as they are then.
    connect(mnuWindow, &QMenu::aboutToShow, this, &frmMain::fillWindowMenu);

    mnuHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    mnuContents =
        mnuHelp->addAction(QStringLiteral("&Contents"), this, [this] { ShowHelp(false); });
    mnuHelp->addSeparator();
    mnuTechSupport =
        mnuHelp->addAction(QStringLiteral("Tech Support"), this, [this] { ShowHelp(true); });
    mnuHelp->addSeparator();
    mnuCheck = mnuHelp->addAction(QStringLiteral("Check for Updates"), this, [this] {
        if (context_.subsystems.update)
            context_.subsystems.update->Check();
    });
    mnuHelp->addSeparator();
    mnuAbout =
        mnuHelp->addAction(QStringLiteral("&About"), this, [this] { frmTitle::AboutClick(*this); });

    mnuPopup = new QMenu(QStringLiteral("Popup"), this);
    mnuNewArea =
        mnuPopup->addAction(QStringLiteral("New Location"), this, [this] { ClickToolbar(110); });
    mnuNewImage =
        mnuPopup->addAction(QStringLiteral("New Gallery"), this, [this] { ClickToolbar(7); });
    mnuCreateGallery =
        mnuPopup->addAction(QStringLiteral("Choose Images"), this, [this] { ClickToolbar(8); });
    mnuDeleteArea =
        mnuPopup->addAction(QStringLiteral("Delete Location"), this, [this] { ClickToolbar(111); });
    mnuDeleteImage =
        mnuPopup->addAction(QStringLiteral("Delete Gallery"), this, [this] { ClickToolbar(9); });
}

// index counts separators too, so each action's index equals its position in kButtons (1 to 14).
// toolActions_ stores the separator actions as well, which keeps ToolButton(i) in step with those
// positions.
void frmMain::buildToolbar() {
    ctlToolbar = addToolBar(QStringLiteral("ctlToolbar"));
    ctlToolbar->setObjectName(QStringLiteral("ctlToolbar"));
    ctlToolbar->setMovable(false);
    ctlToolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ctlToolbar->setIconSize(QSize(ToolbarIconSize, ToolbarIconSize));
    // 780 twips high.
    ctlToolbar->setMinimumHeight(52);
    int index = 1;
    for (const ButtonDesign& b : kButtons) {
        QAction* action = nullptr;
        if (!b.caption) {
            action = ctlToolbar->addSeparator();
        } else {
            action = ctlToolbar->addAction(ToolbarIcon(index), QString::fromLatin1(b.caption));
            action->setToolTip(QString::fromLatin1(b.toolTip));
            connect(action, &QAction::triggered, this, [this, index] { ClickToolbar(index); });
        }
        toolActions_.push_back(action);
        ++index;
    }
    // Zoom and Move act as a pair; Move starts checked, and zoomOrMove keeps exactly one of the
    // two checked.
    ToolButton(11)->setCheckable(true);
    ToolButton(12)->setCheckable(true);
    ToolButton(12)->setChecked(true);
}

// Returns null outside 1..size rather than throwing. ActionButtons turns that null into an error,
// while the other callers pass fixed indices in range.
QAction* frmMain::ToolButton(int index) const {
    if (index < 1 || index > static_cast<int>(toolActions_.size()))
        return nullptr;
    return toolActions_[static_cast<std::size_t>(index - 1)];
}

void frmMain::SetToolbarState(int state) {
    modOvoCreator_SetToolbarState(*buttons_, state, WizardRunning);
}

// Places the window, applies tool-bar state 5 and may check for updates. The check runs only on a
// Monday, and only when the stored UpdateCheck value differs from modOvoCreator_UpdateCheckDate
// for today. HelpFile is the InstallDir setting with the help file name added directly after it.
void frmMain::Form_Load() {
    PlaceOnScreen();
    SetToolbarState(5);
    const QDate today = context_.today();
    if (today.dayOfWeek() == Qt::Monday &&
        modRegistry_ReadValue(context_.settings, modRegistry_PelorixKey,
                              QStringLiteral("UpdateCheck"))
                .toString() != modOvoCreator_UpdateCheckDate(today)) {
        if (context_.subsystems.update)
            context_.subsystems.update->Check();
    }
    HelpFile = modRegistry_ReadValue(context_.settings, modRegistry_PelorixKey,
                                     QStringLiteral("InstallDir"))
                   .toString() +
               QStringLiteral("Roamcraft.hlp");
}

// The saved placement is matched against the available area of every screen. When RestorePlacement
// yields nothing, FirstPlacement sizes the window for the primary screen, or for an empty
// rectangle when there is none. Geometry is set before the state, so leaving the maximized state
// returns to the saved normal rectangle.
void frmMain::PlaceOnScreen() {
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    const QScreen* primary = QGuiApplication::primaryScreen();
    const WindowPlacement placement =
        RestorePlacement(
            modRegistry_ReadValue(context_.settings, modRegistry_PelorixKey, PlacementValue)
                .toString(),
            screens)
            .value_or(FirstPlacement(primary ? primary->availableGeometry() : QRect()));
    setGeometry(placement.normal);
    setWindowState(placement.maximized ? Qt::WindowMaximized : Qt::WindowNoState);
}

// Runs once at launch. When "Program" is not yet stored, it is built from the compressor's
// BASE_PATH. If that is missing too, the user is told and the window closes without opening
// anything. Any error is reported and ends Start.
void frmMain::Start(const QString& commandLine) {
    try {
        platform::SettingsStore& settings = context_.settings;
        if (modRegistry_ReadValue(settings, modRegistry_PelorixKey, QStringLiteral("Program"))
                .toString()
                .isEmpty()) {
            QString base = modRegistry_ReadValue(settings, modRegistry_CompressorKey,
                                                 QStringLiteral("BASE_PATH"))
                               .toString();
            if (base.isEmpty()) {
                context_.prompts.message(
                    {QStringLiteral("The Compression program has not been installed correctly.\n"
                                    "Please run the install program again."),
                     App_Title, platform::Icon::Critical, platform::Buttons::Ok,
                     platform::Answer::Ok});
                close();
                return;
            }
            // Trailing slashes are stripped but a lone "/" is kept: "/opt/ecw//" becomes
            // "/opt/ecw", and the stored program is "/opt/ecw/bin/roamcraft-ecw-compress".
            while (base.endsWith(QLatin1Char('/')) && base.size() > 1)
                base.chop(1);
            modRegistry_WriteValue(settings, modRegistry_PelorixKey, QStringLiteral("Program"),
                                   base + QStringLiteral("/bin/roamcraft-ecw-compress"), 1);
        }
        // A command-line file wins over the wizard option, and the wizard option wins over a new
        // empty project.
        if (!commandLine.isEmpty()) {
            modOvoCreator_OpenProject(*this, commandLine);
        } else if (OptionsValues::WizardAtStartup(settings)) {
            if (context_.subsystems.wizard)
                context_.subsystems.wizard->Start(*this);
        } else {
            modOvoCreator_NewProject(*this);
        }
    } catch (const std::exception& e) {
        modCommon_ShowError(context_.prompts, QStringLiteral("Main: Start"), e);
    }
}

QMdiSubWindow* frmMain::FrontSubWindow() const {
    // The area gives no active window while the program is not the active application (a
    // command from an assistive tool, say) and, at times, no current one either; the window
    // last brought to the front is the one in front all the same.
    if (QMdiSubWindow* current = mdi_->currentSubWindow())
        return current;
    // Activation-history order ends with the most recently activated window. With no sub-windows
    // at all the result is null.
    const QList<QMdiSubWindow*> history = mdi_->subWindowList(QMdiArea::ActivationHistoryOrder);
    return history.isEmpty() ? nullptr : history.constLast();
}

ChildWindow* frmMain::FrontChild() const {
    QMdiSubWindow* sub = FrontSubWindow();
    // Null also when the front sub-window holds a widget that is not a ChildWindow.
    return sub ? dynamic_cast<ChildWindow*>(sub->widget()) : nullptr;
}

// Throws when there is no project in front. ClickToolbar and the Upload entry report that error,
// and RefreshFileMenu uses it to fall back to the no-project menu.
ChildWindow& frmMain::ActiveChild() const {
    ChildWindow* child = FrontChild();
    if (!child)
        throw platform::Error(QStringLiteral("frmMain"),
                              QStringLiteral("Object variable or With block variable not set"));
    return *child;
}

QMdiSubWindow* frmMain::AddChild(QWidget* window) {
    QMdiSubWindow* sub = mdi_->addSubWindow(window);
    // Closing a sub-window destroys it together with the project window it holds.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    return sub;
}

// A stored SaveDir always wins. Next comes the project's own directory, but only when that folder
// exists; otherwise the result is empty.
QString frmMain::ProjectDialogFolder(const ChildWindow* project) const {
    const QString saveDir =
        modRegistry_ReadValue(context_.settings, modRegistry_PelorixKey, QStringLiteral("SaveDir"))
            .toString();
    if (!saveDir.isEmpty())
        return saveDir;
    const QString folder = project ? project->Directory() : QString();
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

// An empty FileName after ShowSave means the dialog was cancelled. Because the name is set before
// Save is called, Save finds a non-empty Filename and does not call SaveAs again. Errors get their
// own message here instead of modCommon_ShowError.
bool frmMain::SaveAs(ChildWindow* child) {
    try {
        ChildWindow& c = child ? *child : ActiveChild();
        ctlDialog.InitDir = ProjectDialogFolder(&c);
        ctlDialog.DefaultExt = QStringLiteral("ovo");
        ctlDialog.DialogTitle = QStringLiteral("Save As");
        ctlDialog.Filter = App_Title + QStringLiteral(" Project (*.ovo)|*.ovo");
        ctlDialog.FileName = c.DefaultFilename();
        ctlDialog.ShowSave();
        if (ctlDialog.FileName.isEmpty())
            return false;
        // The chosen name holds only if the project is written there; otherwise the project
        // keeps its own file, and a project never saved asks for a name again at the next Save.
        const QString earlier = c.Filename();
        c.Filename(ctlDialog.FileName);
        if (Save(&c))
            return true;
        c.Filename(earlier);
        return false;
    } catch (const std::exception& e) {
        context_.prompts.message(
            {QStringLiteral("ERROR: frmMain.SaveAs\nDetails: ") + platform::Description(e),
             QStringLiteral("Pelorix"), platform::Icon::Critical, platform::Buttons::Ok,
             platform::Answer::Ok});
        return false;
    }
}

// An unnamed project goes to SaveAs. A named one is written with SaveToFile, and ShowFirst runs
// whether or not the write succeeded. The result is false after an error.
bool frmMain::Save(ChildWindow* child) {
    bool result = false;
    try {
        ChildWindow& c = child ? *child : ActiveChild();
        if (c.Filename().isEmpty())
            return SaveAs(&c);
        result = c.SaveToFile();
        c.ShowFirst();
    } catch (const std::exception& e) {
        modCommon_ShowError(context_.prompts, QStringLiteral("Main: Save"), e);
    }
    return result;
}

// Indices 5 and 10 are separators and fall to the default, as do unknown indices. An error,
// including "no project in front", is reported here rather than passed to the caller.
void frmMain::ClickToolbar(int lIndex) {
    try {
        switch (lIndex) {
        case 1:
            modOvoCreator_NewProject(*this);
            break;
        case 2:
            if (context_.subsystems.wizard)
                context_.subsystems.wizard->Start(*this);
            break;
        case 3:
            modOvoCreator_OpenProject(*this, QString());
            break;
        case 4:
            Save();
            break;
        case 6:
            upload();
            break;
        case 7:
            ActiveChild().GalleryNew();
            break;
        case 8:
            ActiveChild().GalleryEdit();
            break;
        case 9:
            ActiveChild().GalleryDelete();
            break;
        case 11:
        case 12:
            zoomOrMove(lIndex);
            break;
        case 13:
            ActiveChild().ctlECW().SetExtentsAll();
            break;
        case 14:
            previewTour();
            break;
        case 100:
            SaveAs();
            break;
        case 110:
            ActiveChild().LocationNew();
            break;
        case 111:
            ActiveChild().LocationDelete();
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        modCommon_ShowError(context_.prompts, QStringLiteral("Main: Clicktoolbar"), e);
    }
}

// The project must report Uploadable before doUpload runs; otherwise the user is only told what to
// finish first.
void frmMain::upload() {
    ChildWindow& child = ActiveChild();
    if (!child.Uploadable()) {
        context_.prompts.message(
            {QStringLiteral("Before uploading, you must complete and save all your "
                            "galleries/360 Virtual Tours."),
             App_Title, platform::Icon::Information, platform::Buttons::Ok, platform::Answer::Ok});
        return;
    }
    child.doUpload();
}

// Index 11 (Zoom) sets pointer mode 1 and index 12 (Move) sets mode 0, after unchecking the other
// button.
void frmMain::zoomOrMove(int lIndex) {
    const int other = lIndex == 11 ? 12 : 11;
    ToolButton(other)->setChecked(false);
    ToolButton(lIndex)->setChecked(true);
    ActiveChild().ctlECW().SetPointerMode(lIndex == 11 ? 1 : 0);
}

// The degrees text must read as a 16-bit whole number, so "359.5" becomes 360. Any other text
// throws before the preview starts, and ClickToolbar reports the error.
void frmMain::previewTour() {
    ChildWindow& child = ActiveChild();
    platform::ImgX panorama;
    panorama.LoadPicture(child.ctl360Picture());
    const int degrees = toInteger16(child.txtDegreesText());
    if (context_.subsystems.preview)
        context_.subsystems.preview->PreviewTour(panorama, degrees);
}

// When there is no project in front, ActiveChild throws and the menu is set as for no project.
void frmMain::RefreshFileMenu() {
    try {
        ActiveChild().SetMenu(0);
    } catch (const std::exception&) {
        SetFileMenuWithoutProject();
    }
}

void frmMain::SetFileMenuWithoutProject() {
    for (QAction* a : {mnuNew, mnuOpen, mnuOptions, mnuExit})
        a->setEnabled(true);
    // The Wizard entry is disabled while the wizard is running. Save, Save As and Upload are
    // disabled because there is no project to act on.
    mnuWizard->setEnabled(!WizardRunning);
    for (QAction* a : {mnuSave, mnuSaveAs, mnuUpload})
        a->setEnabled(false);
}

// The menu entry and tool button 2 are always switched together.
void frmMain::EnableWizardCommand(bool enabled) {
    mnuWizard->setEnabled(enabled);
    ToolButton(2)->setEnabled(enabled);
}

// One checkable entry per sub-window, in the area's creation order, with the front window checked.
// Each entry captures its own sub-window and brings it to the front when chosen.
void frmMain::fillWindowMenu() {
    mnuWindow->clear();
    QMdiSubWindow* current = FrontSubWindow();
    for (QMdiSubWindow* sub : mdi_->subWindowList()) {
        QAction* a = mnuWindow->addAction(sub->windowTitle(), this,
                                          [this, sub] { mdi_->setActiveSubWindow(sub); });
        a->setCheckable(true);
        a->setChecked(sub == current);
    }
}

// Tech Support opens help context 101 and Contents opens the contents page. With no help subsystem
// nothing happens, and a failure to show help is reported as a message.
void frmMain::ShowHelp(bool techSupport) {
    if (HelpFile.isEmpty()) {
        context_.prompts.message({QStringLiteral("Unable to display Help Contents."), windowTitle(),
                                  platform::Icon::Information, platform::Buttons::Ok,
                                  platform::Answer::Ok});
        return;
    }
    platform::Help* help = context_.subsystems.help;
    if (!help)
        return;
    try {
        help->showHelp(HelpFile, techSupport ? 101 : platform::HelpContents);
    } catch (const std::exception& e) {
        context_.prompts.message({platform::Description(e), App_Title, platform::Icon::None,
                                  platform::Buttons::Ok, platform::Answer::Ok});
    }
}

void frmMain::ShowOptions() {
    modOvoCreator_ShowOptions(*this);
}

void frmMain::childActivated(QMdiSubWindow* window) {
    // The window is null when the area loses its last active window; widgets that are not project
    // windows are ignored.
    auto* child = window ? dynamic_cast<ChildWindow*>(window->widget()) : nullptr;
    if (child)
        child->Form_Activate();
}

void frmMain::closeEvent(QCloseEvent* event) {
    // Each child asks about its own unsaved changes; the first one that refuses keeps the
    // program running, with it and every child not yet asked.
    for (QMdiSubWindow* sub : mdi_->subWindowList()) {
        // The window that asks about its unsaved changes is brought to the front first, so
        // that the user sees which project the question is about.
        mdi_->setActiveSubWindow(sub);
        if (!sub->close()) {
            event->ignore();
            return;
        }
    }
    // The placement is stored only once every child has closed. normalGeometry keeps the restored
    // rectangle even while the window is maximized, and Closed is emitted last.
    event->accept();
    // The next run opens the window where the user left it.
    modRegistry_WriteValue(context_.settings, modRegistry_PelorixKey, PlacementValue,
                           FormatPlacement({normalGeometry(), isMaximized()}), 1);
    Q_EMIT Closed();
}
