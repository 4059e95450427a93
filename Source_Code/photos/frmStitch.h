#pragma once

#include "photos/frmStitchBox.h"
#include "photos/frmStitchLayout.h"

#include <QDialog>
#include <QPoint>
#include <memory>
#include <vector>

class clsWizGallery;
class PhotosHost;
class QAction;
class QLabel;
class QScrollBar;
class QTimer;
class QToolBar;
class StitchDrag;
class TourPreviewer;
namespace platform {
class ImgX;
struct Services;
} // namespace platform

// The joiner window, captioned "Join Photos together": the photos of a 360° tour stand side by
// side in a strip of photo boxes, the user drags each over its left neighbour (the overlapping
// edge is blended into it with a feathered seam, shown live), adjusts the selected photo from the
// tool bar, previews the tour and finishes it into the tour image file.
//
// Box k shows photo k + 1 of the gallery; a full tour has one more box, the wrap box, showing
// photo 1 again, whose left edge marks where the circle closes. Each photo exists twice: entry k
// of the main imaging object's image list (the photo as loaded and adjusted, never blended) and
// box k's picture (the entry, with the neighbour's strip blended into its left edge once it has
// been dragged).
//
// The window's jobs lie in units of their own: the drag and what it draws (StitchDrag), the
// geometry and the picture work (StitchGeometry, StitchImaging), the height (StitchLayout) and
// the tool-bar commands with the composition (frmStitchCommands.cpp).
//
// One window serves one join: frmStitchJoiner makes it, runs Form_Load and LoadImages, shows it
// modally and destroys it after Finish or Cancel has closed it. While a command runs (an
// adjustment, a composition) further commands, presses and drags are ignored and the window
// cannot be closed, so nothing the command uses changes under it.
class frmStitch : public QDialog, private frmStitchBox::Handler {
    Q_OBJECT

public:
    // The window with its controls, not loaded yet. `previewer` may be null: Preview then
    // composes the panorama and shows its closing message without a demo window.
    frmStitch(platform::Services& services, PhotosHost& host, TourPreviewer* previewer,
              QWidget* parent = nullptr);
    ~frmStitch() override;

    // Loads the window: the imaging objects, the blend mask, the state, the size (90 % of the
    // screen wide; as high as its bars and a frame for photos of the usual height). False after
    // the "Stitch: Form_Load" error box.
    bool Form_Load();
    // The gallery being joined; it must outlive the window.
    void Gallery(clsWizGallery& aGallery) { gallery_ = &aGallery; }
    // Fills the strip: each photo loaded (once, screen-sized) and added to the image list, its
    // box placed edge to edge with the one before; the progress window shows the steps. Then the
    // window takes the height at which the frame shows the tallest photo whole, with every photo
    // centred in it. An error stops the loading with the "Stitch: LoadImages" box and keeps the
    // boxes placed so far, fitted the same way.
    void LoadImages();

    // Draws the overlap of the selected box with its left neighbour from the window's state
    // (the neighbour's strip blended into a copy of the dragged photo, or the plain photo when
    // there is no strip to draw) and paints it onto the box.
    void doDrawOverlap();

    // The window's state, for frmStitchJoiner and tests.
    bool InUse() const { return InUse_; }
    int SelectedIndex() const { return SelectedIndex_; }
    // The press under way or last made, and what it drew.
    const StitchDrag& Drag() const { return *drag_; }
    // Boxes 0 .. BoxCount() - 1 exist.
    int BoxCount() const { return int(ctlImage_.size()); }
    frmStitchBox* ctlImage(int k) const { return ctlImage_.at(size_t(k)); }
    const platform::ImgX& ImageList() const { return *ImgX_; }
    QWidget* picBackground() const { return picBackground_; }
    QScrollBar* ctlScroll() const { return ctlScroll_; }
    QToolBar* ctlToolbar() const { return ctlToolbar_; }
    QWidget* StatusBar() const { return StatusBar_; }
    // Tool-bar button `index` (1 to 15, separators included); null for any other index.
    QAction* ToolButton(int index) const;
    QString StatusText() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // A request to close the window (Escape, the window manager) is the Cancel command.
    void reject() override;

private:
    // frmStitchBox::Handler
    void MouseDown(int index, Qt::MouseButton button, QPoint pos) override;
    void MouseMove(int index, Qt::MouseButtons buttons, QPoint pos) override;
    void MouseUp(int index, Qt::MouseButton button, QPoint pos) override;

    void buildToolbar();
    // The bars' heights as the running style sizes them.
    StitchLayout::Bars Bars() const;
    void Form_Resize();
    void Form_Unload();
    void PlaceImage(int k);
    // Gives the frame the strip's width and the window the height at which the frame shows the
    // tallest photo whole, and centres every box in it.
    void fitToPhotos();
    void centreInFrame(frmStitchBox& box);
    void picTimer_Timer();
    void Scroll(int value);
    void SetStatus(const QString& text);

    // The tool-bar commands (frmStitchCommands.cpp).
    void stitchToolbar(int index);
    void adjust(int index);
    void Restore();
    void Tips();
    void ImgX_Progress(int percent, const QString& description);
    // Composes the panorama; preview shows it, otherwise the tour image file is written and
    // becomes the gallery's Source. The status bar reads afterwards what it read before, or
    // "Done." once a tour is written. False after the "Stitch: make360" error box.
    bool make360(bool preview);

    bool fullTour() const;
    int photoCount() const;
    // The index of the last box the gallery needs (U).
    int lastBox() const;

    platform::Services& services_;
    PhotosHost& host_;
    TourPreviewer* previewer_;
    clsWizGallery* gallery_ = nullptr;

    bool InUse_ = false;
    int SelectedIndex_ = 0;
    // Set while a tool-bar command runs.
    bool commandRunning_ = false;

    std::unique_ptr<platform::ImgX> ImgX_;
    std::unique_ptr<platform::ImgX> imgMask_;

    QWidget* CoolBar1_ = nullptr;
    QToolBar* ctlToolbar_ = nullptr;
    std::vector<QAction*> buttons_;
    QWidget* picBackground_ = nullptr;
    std::vector<frmStitchBox*> ctlImage_;
    QScrollBar* ctlScroll_ = nullptr;
    QWidget* StatusBar_ = nullptr;
    QLabel* statusText_ = nullptr;
    QTimer* picTimer_ = nullptr;
    // Works on the boxes, the image list and the mask above.
    std::unique_ptr<StitchDrag> drag_;
};
