#pragma once

#include "shell/ProjectWindow.h"

#include <QStringList>
#include <QWidget>
#include <memory>

class clsWizard;
class clsWizGallery;
class frmMain;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QScrollBar;
class QTreeWidgetItem;
struct ShellContext;

// The window of one open project: the project tree at the left, and at its right either the
// zoom pane (the selected zoom gallery in the zoom view) or the tour pane (the selected tour's
// panorama, moved left and right with a scroll bar). Every command works on the tree's
// selected node.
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
    EcwViewControl& ctlECW() override { return *ctlECW_; }
    QImage ctl360Picture() const override;
    QString txtDegreesText() const override;
    QTreeWidget& treeGallery() override { return *treeGallery_; }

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

    // The panes and the scroll bar, for the main window's commands and for tests.
    QGroupBox* pnlECW = nullptr;
    QGroupBox* pnl360 = nullptr;
    QWidget* pic360 = nullptr;
    QLabel* ctl360 = nullptr;
    QScrollBar* ctlScroll = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetToolState(int state);
    void showMaximizedIn(QMdiSubWindow& sub);
    void Layout();
    void Pan(int value);
    void NodeClick(QTreeWidgetItem* node);
    void showTour(clsWizGallery& gallery);
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const QString& key, const QString& text,
                             int image, const QString& tag);
    void setNodeImage(QTreeWidgetItem* node, int image);
    QTreeWidgetItem* findNode(const QString& key) const;
    // Removes the node with everything under it.
    void removeNode(QTreeWidgetItem* node);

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
    // The keys of the tree's nodes in the order they were added; removed ones are dropped.
    QStringList nodeOrder_;

    QTreeWidget* treeGallery_ = nullptr;
    QWidget* picECW = nullptr;
    std::unique_ptr<EcwViewControl> ctlECW_;
    QLineEdit* txtDegrees = nullptr;
    QLabel* lblHint = nullptr;
    QLabel* lbl360 = nullptr;
};
