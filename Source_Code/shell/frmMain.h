#pragma once

#include "shell/CommonDialog.h"
#include "shell/DocumentTable.h"

#include <QMainWindow>
#include <QString>
#include <memory>
#include <vector>

class ChildWindow;
class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class ToolbarButtons;
struct ShellContext;

// The program's main window: a multiple-document area for the project windows and the wizard,
// the menus and the tool bar. Every tool-bar button and most menu items become one command
// code for ClickToolbar, which acts on the active child window.
class frmMain : public QMainWindow {
    Q_OBJECT

public:
    explicit frmMain(ShellContext& context, QWidget* parent = nullptr);
    ~frmMain() override;

    // The load handler: the window's size and place, tool-bar state 5, the Monday update offer,
    // the help file name.
    void Form_Load();
    // Sizes and places the window as the user left it in the last run (the settings value
    // PlacementValue, written as the window closes), or to suit the screen the first time.
    void PlaceOnScreen();
    static inline const QString PlacementValue = QStringLiteral("WindowPlacement");
    // After the splash: makes sure the compressor is known, then opens the command line's
    // project, the wizard (OptionsValues::WizardAtStartup: ShowWizardAtStartup 1 or not stored,
    // as on a first start) or a new project window. An empty commandLine means none was given.
    void Start(const QString& commandLine);
    // The folder that the project Open and Save As dialogs start in, for the project of
    // `project` (null for none): the user's folder for projects (the SaveDir setting) when set,
    // else the folder of the project's file while it exists, else none (the dialog's own first
    // folder, the user's documents folder).
    QString ProjectDialogFolder(const ChildWindow* project) const;
    // Saves the project of `child` (the active child when null) under a name the user picks.
    // When that save fails, the project keeps the file name it had (none for a project never
    // saved), so that the next Save does not go back to a file that was never written.
    bool SaveAs(ChildWindow* child = nullptr);
    // Saves the project of `child` (the active child when null): Save As when it has no file
    // name yet, else SaveToFile, then ShowFirst in every case.
    bool Save(ChildWindow* child = nullptr);
    // Runs command lIndex: 1 New, 2 Wizard, 3 Open, 4 Save, 6 Upload, 7 Create, 8 Edit,
    // 9 Delete, 11 Zoom, 12 Move, 13 Reset, 14 Preview, 100 Save As, 110 New Location,
    // 111 Delete Location. Any other code does nothing. Errors show the error box.
    void ClickToolbar(int lIndex);

    // The document area's window in front: its current window, whatever has the focus and
    // whether or not the program is the active application (the last one brought to the
    // front); null when the area holds none.
    QMdiSubWindow* FrontSubWindow() const;
    // The child window in front (FrontSubWindow); null when there is none or it does not speak
    // the child-window protocol.
    ChildWindow* FrontChild() const;
    // FrontChild, for the commands that act on it: throws platform::Error when it is null.
    ChildWindow& ActiveChild() const;
    // Adds a child window to the multiple-document area (the window is owned by its frame).
    QMdiSubWindow* AddChild(QWidget* window);
    QMdiArea& mdiArea() const { return *mdi_; }

    // Sets the tool-bar state (1 to 6) for the active child.
    void SetToolbarState(int state);
    ToolbarButtons& toolbarButtons() const { return *buttons_; }
    // Tool-bar button by its 1-based index (5 and 10 are the separators).
    QAction* ToolButton(int index) const;

    // The File menu's items refreshed for the active child, as when the menu opens.
    void RefreshFileMenu();
    // The File menu's items for a window in front without a project (the wizard, or none):
    // New, Open, Options and Exit enabled, Wizard exactly when the wizard is not running, Save,
    // Save As and Upload To Internet disabled.
    void SetFileMenuWithoutProject();
    // The Wizard menu item and tool-bar button 2, which start the wizard, together.
    void EnableWizardCommand(bool enabled);
    void ShowHelp(bool techSupport);
    // File > Options.
    void ShowOptions();

    ShellContext& context() const { return context_; }
    CommonDialog ctlDialog;
    DocumentTable Documents;
    // Set by the title window on its first showing in the run; the About box then leaves the
    // main window alone.
    bool TitleActivated = false;
    // "<InstallDir>Roamcraft.hlp"; set by the load handler.
    QString HelpFile;

    QMenu* mnuFile = nullptr;
    QAction* mnuNew = nullptr;
    QAction* mnuOpen = nullptr;
    QAction* mnuWizard = nullptr;
    QAction* mnuSave = nullptr;
    QAction* mnuSaveAs = nullptr;
    QAction* mnuUpload = nullptr;
    QAction* mnuOptions = nullptr;
    QAction* mnuExit = nullptr;
    QMenu* mnuWindow = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* mnuContents = nullptr;
    QAction* mnuTechSupport = nullptr;
    QAction* mnuCheck = nullptr;
    QAction* mnuAbout = nullptr;
    // The tree's pop-up menu, never in the menu bar: New Location, New Gallery, Choose Images,
    // Delete Location, Delete Gallery.
    QMenu* mnuPopup = nullptr;
    QAction* mnuNewArea = nullptr;
    QAction* mnuNewImage = nullptr;
    QAction* mnuCreateGallery = nullptr;
    QAction* mnuDeleteArea = nullptr;
    QAction* mnuDeleteImage = nullptr;

Q_SIGNALS:
    // The main window has closed: the program ends.
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void fillWindowMenu();
    void upload();
    void zoomOrMove(int lIndex);
    void previewTour();
    void childActivated(QMdiSubWindow* window);

    ShellContext& context_;
    QMdiArea* mdi_ = nullptr;
    QToolBar* ctlToolbar = nullptr;
    std::vector<QAction*> toolActions_;
    std::unique_ptr<ToolbarButtons> buttons_;
};
