#pragma once

#include "shell/ProjectWindow.h"

#include <QWidget>
#include <memory>

class clsWizard;
class clsWizGallery;
class DocumentPanes;
class frmMain;
class ProjectTree;
class QMdiSubWindow;
class QSplitter;
class QTreeWidgetItem;
struct ShellContext;

// The window of one open project: the project tree at the left, and at its right either the
// zoom pane (the selected zoom gallery in the zoom view) or the tour pane (the selected tour's
// panorama, moved left and right with a scroll bar), with a divider between them that widens
// the tree. Every command works on the tree's selected node.
//
// frmDocument.cpp holds the window and what selecting a node shows; frmDocumentCommands.cpp
// the commands (new, delete, Choose Images, save, upload, the File menu).
class frmDocument : public QWidget, public ProjectWindow {
    Q_OBJECT

public:
    // A new window with an empty project, tool-bar state 5 stored but not applied. It is added
    // to the main window's document area, hidden until Activate or LoadFromFile shows it.
    frmDocument(frmMain& main, ShellContext& context);
    ~frmDocument() override;

    // ProjectWindow
    QWidget* widget() override { return this; }
    bool LoadFromFile(const QString& theFilename) override;
    void Index(int lNewIndex) override { Index_ = lNewIndex; }
    int Index() const override { return Index_; }
    void Activate() override;

    // ChildWindow
    void SetMenu(int lMenu) override;
    bool Uploadable() const override;
    void Form_Activate() override;
    void doUpload() override;
    bool GalleryNew() override;
    void GalleryEdit() override;
    void GalleryDelete() override;
    void LocationNew() override;
    void LocationDelete() override;
    QString Filename() const override;
    void Filename(const QString& sNewFilename) override;
    QString DefaultFilename() const override;
    QString Directory() const override;
    bool SaveToFile(const QString& theFilename = QString()) override;
    void ShowFirst() override;
    EcwViewControl& ctlECW() override;
    QImage ctl360Picture() const override;
    QString txtDegreesText() const override;
    QTreeWidget& treeGallery() override;

    // The project's Modified, or a tree edited by a command since the window loaded its file.
    bool Modified() const;
    void LocationDisplay();
    void GalleryDisplay();
    // The location and gallery indices of the selected node's key; 0 when they cannot be read.
    int SelectedLocation() const;
    int SelectedGallery() const;
    // The tool-bar state this window applied last (5 until it applies one).
    int ToolState() const { return ToolState_; }
    bool TreeChanged() const { return TreeChanged_; }
    clsWizard& Wizard() { return *Wizard_; }
    DocumentPanes& panes() { return *panes_; }
    // The divider between the tree and the panes.
    QSplitter& divider() { return *divider_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetToolState(int state);
    void showMaximizedIn(QMdiSubWindow& sub);
    void Layout();
    void NodeClick(QTreeWidgetItem* node);
    // Shows the tour's panorama, or says in its pane why it cannot.
    void showTour(clsWizGallery& gallery);
    void showZoom(const QString& source);

    frmMain& main_;
    ShellContext& context_;
    std::unique_ptr<clsWizard> Wizard_;
    int Index_ = -1;
    bool TreeChanged_ = false;
    int ToolState_ = 5;
    // Set while a command that runs outside windows (photo chooser, build, joiner, upload) is
    // under way: the window then refuses to close, so that nothing those windows use goes away.
    int busy_ = 0;
    // Set while the tree handles a key, so that a selection moved by the keyboard is shown.
    bool keyNavigating_ = false;

    QSplitter* divider_ = nullptr;
    ProjectTree* treeGallery_ = nullptr;
    DocumentPanes* panes_ = nullptr;
};
