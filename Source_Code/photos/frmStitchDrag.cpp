/*
 * Tracks one press, drag and release on the joiner's photo boxes. Press copies the pressed photo
 * from the image list. Move shifts that box and every box to its right within the limits
 * StitchGeometry sets, refreshes the cached copy of the left neighbour when needed, and repaints
 * the blended drawing through StitchImaging. Release makes that drawing the box's picture. Refuse
 * clears the press position, so Move does nothing until the next Press. The neighbour copy
 * outlives a press, keyed by CachedNeighbour_, until ForgetNeighbour clears it.
 */
#include "photos/frmStitchDrag.h"

#include "photos/frmStitchArtwork.h"
#include "photos/frmStitchBox.h"
#include "photos/frmStitchImaging.h"
#include "platform/ImgX.h"

#include <QScopedValueRollback>

using platform::ImgX;
using StitchGeometry::Box;

StitchDrag::StitchDrag(const std::vector<frmStitchBox*>& boxes, ImgX& list, const ImgX& mask)
    : boxes_(boxes)
    , list_(list)
    , mask_(mask)
    , imgCurrent_(std::make_unique<ImgX>())
    , imgNeighbour_(std::make_unique<ImgX>())
    , imgResult_(std::make_unique<ImgX>()) {}

StitchDrag::~StitchDrag() = default;

void StitchDrag::Press(int index, QPoint pos) {
    PressPosition_ = pos;
    frmStitchBox* pressed = boxes_.at(size_t(index));
    pressed->raise();
    list_.ListItem(index);
    imgCurrent_->Copy(list_);
    // The drawing starts as the plain photo, and OverlapDrawn_ stays false until a move draws, so
    // a release without a move changes no picture.
    imgResult_->Copy(*imgCurrent_);
    if (index > 0)
        pressed->setCursor(StitchClosedHand());
    MouseIsDown_ = true;
    OverlapDrawn_ = false;
}

void StitchDrag::Refuse() {
    PressPosition_.reset();
}

void StitchDrag::Move(int index, Qt::MouseButtons buttons, QPoint pos) {
    if (!(buttons & Qt::LeftButton) || index <= 0 || !PressPosition_)
        return;
    const frmStitchBox* dragged = boxes_.at(size_t(index));
    const Box neighbour = boxes_.at(size_t(index - 1))->Place();
    // dx is the pointer's leftward travel within the box: a press at x 50 and the pointer now at x
    // 30 give dx 20, and the boxes move 20 pixels left unless AllowedShift returns 0. dy has no
    // limit.
    const int dx =
        StitchGeometry::AllowedShift(dragged->Place(), neighbour, PressPosition_->x() - pos.x());
    const int dy = PressPosition_->y() - pos.y();
    for (size_t k = size_t(index); k < boxes_.size(); ++k)
        boxes_[k]->move(boxes_[k]->pos() - QPoint(dx, dy));
    overlap_ = StitchGeometry::OverlapOf(dragged->Place(), neighbour);
    // The neighbour is copied again only while the boxes overlap and the cache holds a different
    // box.
    if (overlap_.overlapping && index - 1 != CachedNeighbour_)
        copyNeighbour(index);
    // A move that arrives through processEvents while a drawing runs still shifts the boxes but
    // draws nothing.
    if (Busy_ || !MouseIsDown_)
        return;
    const QScopedValueRollback busy(Busy_, true);
    doDrawOverlap(index);
    OverlapDrawn_ = true;
}

void StitchDrag::copyNeighbour(int index) {
    CachedNeighbour_ = index - 1;
    list_.ListItem(index - 1);
    imgNeighbour_->Copy(list_);
    // Makes the dragged box's entry current again, so the list is left as the press left it.
    list_.ListItem(index);
}

void StitchDrag::doDrawOverlap(int index) {
    bool blended = false;
    try {
        StitchGeometry::Strip strip;
        if (overlap_.overlapping &&
            StitchGeometry::StripOf(
                overlap_, QSize(imgNeighbour_->Width(), imgNeighbour_->Height()), strip)) {
            StitchImaging::DrawOverlap(*imgNeighbour_, *imgCurrent_, mask_, strip, *imgResult_);
            blended = true;
        }
    } catch (const std::exception&) {
        // Drawn plain below; the next move tries again.
    }
    // Without a strip, or after a failed step, the box shows its unblended photo rather than a
    // blend from an earlier position.
    if (!blended)
        imgResult_->Copy(*imgCurrent_);
    boxes_.at(size_t(index))->PaintDrawing(imgResult_->Picture());
}

void StitchDrag::Release(int index) {
    MouseIsDown_ = false;
    frmStitchBox* released = boxes_.at(size_t(index));
    if (index > 0 && OverlapDrawn_) {
        released->SetPicture(imgResult_->Picture());
        OverlapDrawn_ = false;
    }
    for (size_t k = size_t(index); k < boxes_.size(); ++k)
        boxes_[k]->raise();
    released->setCursor(StitchOpenHand());
}
