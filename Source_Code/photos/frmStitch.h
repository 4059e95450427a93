#pragma once

#include "photos/frmStitchBox.h"
#include "photos/frmStitchGeometry.h"

#include <QDialog>
#include <QPoint>
#include <memory>
#include <optional>
#include <vector>

class clsWizGallery;
class PhotosHost;
class QAction;
class QLabel;
class QScrollBar;
class QTimer;
class QToolBar;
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
    // screen wide, a fixed height). False after the "Stitch: Form_Load" error box.
    bool Form_Load();
    // The gallery being joined; it must outlive the window.
    void Gallery(clsWizGallery& aGallery) { gallery_ = &aGallery; }
    // Fills the strip: each photo loaded (once, screen-sized) and added to the image list, its
    // box placed edge to edge with the one before, centred vertically; the progress window
    // shows the steps. An error stops the loading with the "Stitch: LoadImages" box and keeps
    // the boxes placed so far.
    void LoadImages();

    // Draws the overlap of the selected box with its left neighbour from the window's state
    // (the neighbour's strip blended into a copy of the dragged photo, painted onto the box).
    // Draws nothing, silently, when there is no strip to draw.
    void doDrawOverlap();

    // The window's state, for frmStitchJoiner and tests.
    bool InUse() const { return InUse_; }
    int SelectedIndex() const { return SelectedIndex_; }
    int CachedNeighbour() const { return CachedNeighbour_; }
    bool MouseIsDown() const { return MouseIsDown_; }
    bool Busy() const { return Busy_; }
    bool OverlapDrawn() const { return OverlapDrawn_; }
    // Boxes 0 .. BoxCount() - 1 exist.
    int BoxCount() const { return int(ctlImage_.size()); }
    frmStitchBox* ctlImage(int k) const { return ctlImage_.at(size_t(k)); }
    const platform::ImgX& ImageList() const { return *ImgX_; }
    QWidget* picBackground() const { return picBackground_; }
    QScrollBar* ctlScroll() const { return ctlScroll_; }
    QToolBar* ctlToolbar() const { return ctlToolbar_; }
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
    void Form_Resize();
    void Form_Unload();
    void PlaceImage(int k);
    void picTimer_Timer();
    void Scroll(int value);
    void ImgX_Progress(int percent, const QString& description);
    void stitchToolbar(int index);
    void adjust(int index);
    void Restore();
    void Tips();
    // Composes the panorama; preview shows it, otherwise the tour image file is written and
    // becomes the gallery's Source. False after the "Stitch: make360" error box.
    bool make360(bool preview);
    void SetStatus(const QString& text);

    bool fullTour() const;
    int photoCount() const;
    // The index of the last box the gallery needs (U).
    int lastBox() const;
    StitchGeometry::Box box(int k) const;
    void setFrameWidth();

    platform::Services& services_;
    PhotosHost& host_;
    TourPreviewer* previewer_;
    clsWizGallery* gallery_ = nullptr;

    bool InUse_ = false;
    int SelectedIndex_ = 0;
    // Where the press that the drag moves from was made within its box; none after a press
    // that came while a command ran, so that holding it past the command drags nothing.
    std::optional<QPoint> PressPosition_;
    bool MouseIsDown_ = false;
    bool Overlapping_ = false;
    bool Busy_ = false;
    bool OverlapDrawn_ = false;
    int CachedNeighbour_ = -1;
    StitchGeometry::Overlap overlap_;
    // Set while a tool-bar command runs.
    bool commandRunning_ = false;

    std::unique_ptr<platform::ImgX> ImgX_;
    std::unique_ptr<platform::ImgX> imgNeighbour_;
    std::unique_ptr<platform::ImgX> imgCurrent_;
    std::unique_ptr<platform::ImgX> imgMask_;
    std::unique_ptr<platform::ImgX> imgResult_;

    QWidget* CoolBar1_ = nullptr;
    QToolBar* ctlToolbar_ = nullptr;
    std::vector<QAction*> buttons_;
    QWidget* picBackground_ = nullptr;
    std::vector<frmStitchBox*> ctlImage_;
    QScrollBar* ctlScroll_ = nullptr;
    QWidget* StatusBar_ = nullptr;
    QLabel* statusText_ = nullptr;
    QTimer* picTimer_ = nullptr;
};
