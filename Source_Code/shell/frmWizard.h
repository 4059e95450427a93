#pragma once

#include "shell/ChildWindow.h"
#include "shell/Subsystems.h"
#include "shell/WizardFSM.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <array>

class clsWizard;
class frmMain;
class QFrame;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QPushButton;
struct ShellContext;

// The wizard window: a child of the main window in which a new project is built step by step
// (the property address, the galleries with their names and photos, and a finish step that
// builds what is still unbuilt, saves the project under a name the user picks, opens it in a
// project window and starts its upload). Its four buttons feed the state machine (WizardFSM);
// the window shows the state the machine returns.
//
// One wizard window at a time: while it exists it is ShellContext::wizardWindow and
// WizardRunning is set. It closes in state 5 (Cancel answered Yes), after a successful finish
// step, or with the main window (without a question; its project is dropped). While one of its
// buttons runs (the photo chooser, a build, the joiner, the finish step) it refuses to close,
// so the main window cannot close under it.
class frmWizard : public QWidget, public ChildWindow, private WizardPage {
    Q_OBJECT

public:
    // The client area: 7560 x 4905 twips.
    static constexpr int kWidth = 504;
    static constexpr int kHeight = 327;
    static constexpr int kRows = 7;
    // The gallery list's rows: the first one's top when the address takes one or two lines,
    // and each row's height.
    static constexpr int kFirstRowTop = 48;
    static constexpr int kRowHeight = 32;

    // Builds the window in the main window's document area, hidden, and runs its Load event
    // (the Wizard menu item and tool-bar button 2 disabled, then the Activate steps).
    frmWizard(frmMain& main, ShellContext& context);
    ~frmWizard() override;

    // ChildWindow: the File menu for 0 (New, Open, Options, Exit enabled; Wizard enabled
    // exactly when the wizard is not running; Save, Save As, Upload disabled); other values
    // change nothing. The wizard's project is never ready for upload.
    void SetMenu(int lMenu) override;
    bool Uploadable() const override { return false; }
    // Each time the wizard becomes the active child: Save, Save As and Upload disabled,
    // tool-bar state 6.
    void Form_Activate() override;

    // Always true; asked by nothing.
    QVariant Compress() const { return true; }
    // Reads a project file into the wizard's project and shows the window.
    void Load(const QString& sFilename);
    // The finish step: builds what is still unbuilt (the main window disabled meanwhile), asks
    // for the project file with the main window's Save As dialog, saves the project, opens it
    // in a project window and runs the upload command. False, with nothing opened, when the
    // dialog is cancelled, the path does not hold ".ovo" (letter case counting), the save
    // fails (after the project's own box) or an error is caught (after the error box
    // "Document: CreateAndSave").
    bool CreateAndSave();
    // The template with the wizard's placeholders filled (WizardFSM::completeString).
    QString completeString(const QVariant& theTemplate);
    // Opens the wizard, or starts it over when it is open: a new project with one location, the
    // address page, WizardRunning set, the Wizard item and tool-bar button 2 disabled, and the
    // window shown as the active child. An open wizard's project is dropped without a question.
    void Start();

    // Shows a state: 2 address page, 3 gallery page, 4 finish page, 5 closes the window (main
    // window enabled), 6 runs the finish step and closes the window when it succeeds, else
    // brings the wizard to the front on its finish page; any other state changes nothing. A
    // step that fails is skipped and the next one runs.
    void ShowState(int state) override;

    // The state machine with the wizard's fields (project, state, location and gallery).
    WizardFSM& machine() { return FSM_; }
    clsWizard& Wizard() { return FSM_.Wizard(); }
    int WizardState() const { return FSM_.WizardState; }
    // True while one of the window's buttons is running.
    bool Busy() const { return busy_ > 0; }
    QMdiSubWindow* frame() const { return frame_; }

    // imgLeft[0] the welcome picture, in front of the gallery list; imgLeft[1] the list's panel.
    std::array<QLabel*, 2> imgLeft{};
    QLabel* lblLocation = nullptr;
    std::array<QLabel*, kRows> icon360{};
    std::array<QLabel*, kRows> iconGallery{};
    std::array<QLabel*, kRows> lblGallery{};
    // The pages; their captions hold the page titles, which are not drawn.
    QWidget* frmArea = nullptr;
    QWidget* frmImage = nullptr;
    QWidget* frmFinish = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* Image3 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txtAreaTitle_ = nullptr;
    QLineEdit* txtImageTitle_ = nullptr;
    QPushButton* cmdImage = nullptr;
    QFrame* Line1 = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdPrevious = nullptr;
    QPushButton* cmdNext = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // WizardPage
    QString txtAreaTitle() const override;
    QString txtImageTitle() const override;
    void FocusAreaTitle() override;
    void FocusImageTitle() override;
    void SetEnabled(bool enabled) override;

    void build();
    void Form_Load();
    // Feeds a button's action to the machine and keeps the state it returns.
    void click(int action);
    void ShowGalleryList();
    // The location's address over the list, wrapped to its width, the rows below it.
    void showAddress(const QString& address);
    // The rows from `top` down, kRowHeight apart.
    void placeRows(int top);
    // Empties the gallery list's rows from `first` on: icons hidden, labels cleared.
    void clearRows(int first);
    // Makes the wizard the child in front again, Finish holding the focus: after a finish step
    // that did not finish, the user is back on the finish page, ready for another Finish.
    void comeToFront();
    // Closes the window from inside (states 5 and 6).
    void unload();

    frmMain& main_;
    ShellContext& context_;
    WizardFSM FSM_;
    QMdiSubWindow* frame_ = nullptr;
    int busy_ = 0;
    bool unloading_ = false;
    // Where the focus was when the build disabled the window; it goes back there.
    QPointer<QWidget> focusBeforeDisabled_;
};

// Subsystems::wizard in the program: the one wizard window of the main window, made at the
// first Start and started over by the next ones. A Start while the open wizard is running one
// of its buttons is ignored, so that nothing the running button uses is replaced under it.
class frmWizardStarter : public WizardStarter {
public:
    void Start(frmMain& main) override;
};
