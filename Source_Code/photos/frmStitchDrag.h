#pragma once

#include "photos/frmStitchGeometry.h"

#include <QPoint>
#include <memory>
#include <optional>
#include <vector>

class frmStitchBox;
namespace platform {
class ImgX;
}

// One press on a photo box of the joiner's strip, from the press to the release, and everything
// it has drawn. A drag moves the pressed box and every box to its right; at each move the pressed
// box gets one drawing, painted over its picture: its photo with the left neighbour's strip
// blended into the overlapping edge, or the plain photo when no strip can be drawn (the box
// touches its neighbour, lies past the neighbour's left edge or shares no rows with it, or a
// drawing step failed). At the release the box keeps exactly that drawing, so a blend of an
// earlier position never outlives the move that left it.
//
// The photos are the window's: box k shows entry k of the image list `list`; the drag reads the
// entries (leaving the pressed box's entry the list's current image) and never changes them.
class StitchDrag {
public:
    // `boxes`, `list` and the blend mask `mask` belong to the window and outlive the drag.
    StitchDrag(const std::vector<frmStitchBox*>& boxes, platform::ImgX& list,
               const platform::ImgX& mask);
    ~StitchDrag();

    // A press on box `index` at `pos` within it: the box comes to the front with the grasping
    // hand (box 0, which never moves, keeps the open one), its photo is copied from the list
    // and nothing is drawn yet.
    void Press(int index, QPoint pos);
    // A press that must start no drag (it came while a command ran): moves are ignored until
    // the next press.
    void Refuse();
    // The pointer at `pos` within box `index` with `buttons` held: with the left button, on any
    // box but box 0, the box and those to its right follow the pointer (never opening a gap to
    // the left neighbour) and the box's drawing is made afresh.
    void Move(int index, Qt::MouseButtons buttons, QPoint pos);
    // The release on box `index`: the box keeps the drawing if this press made one, and it and
    // the boxes to its right come to the front in order, the last one on top.
    void Release(int index);

    // Makes the drawing of box `index` from the overlap as it stands and paints it on the box.
    void doDrawOverlap(int index);

    // After a command changed an entry of the list: the next drag copies its neighbour afresh.
    void ForgetNeighbour() { CachedNeighbour_ = -1; }

    bool MouseIsDown() const { return MouseIsDown_; }
    // A drawing was made during this press and is not yet kept in the box.
    bool OverlapDrawn() const { return OverlapDrawn_; }
    // The box whose list entry the neighbour copy holds; -1 for none.
    int CachedNeighbour() const { return CachedNeighbour_; }

private:
    void copyNeighbour(int index);

    const std::vector<frmStitchBox*>& boxes_;
    platform::ImgX& list_;
    const platform::ImgX& mask_;

    // Where the press was made within its box; none after a refused press.
    std::optional<QPoint> PressPosition_;
    bool MouseIsDown_ = false;
    // An overlap drawing is running: a move that arrives meanwhile (through the imaging
    // object's progress events) moves the boxes but draws nothing.
    bool Busy_ = false;
    bool OverlapDrawn_ = false;
    int CachedNeighbour_ = -1;
    StitchGeometry::Overlap overlap_;
    // The pressed box's photo as the press found it, the left neighbour's, and the drawing.
    std::unique_ptr<platform::ImgX> imgCurrent_;
    std::unique_ptr<platform::ImgX> imgNeighbour_;
    std::unique_ptr<platform::ImgX> imgResult_;
};
