#pragma once

#include "photos/frmStitchGeometry.h"

#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace platform {
class ImgX;
}

// The joiner's picture work, without a window: the blend mask, the feathered overlap drawn while
// a photo is dragged, and the panorama composed from the boxes.
namespace StitchImaging {

// The blend mask: a 200 x 20 grey picture whose columns fade from white (opaque) to black
// (transparent). Laid across a strip of any size it keeps the left 38 % fully opaque, fades the
// next 37 % and makes the right 25 % transparent.
QImage BlendMask();

// The dragged photo with the neighbour's strip blended into its overlapping edge: `result`
// becomes a copy of `current` with the strip of `neighbour` that `strip` names, its alpha set
// from `mask`, blended over it at (0, strip.pasteY). Throws platform::Error when an imaging step
// fails; `result` may then hold the plain copy.
void DrawOverlap(const platform::ImgX& neighbour, const platform::ImgX& current,
                 const platform::ImgX& mask, const StitchGeometry::Strip& strip,
                 platform::ImgX& result);

// A box as the composition reads it: where it lies and the picture it shows.
struct BoxPicture {
    StitchGeometry::Box box;
    QImage picture;
};

// Composes the panorama from the boxes (box 0 first; for a full tour the last is the wrap box):
// a white canvas as wide and high as the composition, box 0 pasted opaque, then for a full tour
// the wrap box through `mask` at the left edge at box 0's height, then every further pasted box
// opaque at its place over its left neighbour; a full tour is then sheared level by the wrap
// box's height and cut by it at top and bottom. `status` receives "Saving... n%" after each
// pasted box. Throws platform::Error when no panorama can be made (see CompositionOf) or an
// imaging step fails.
std::unique_ptr<platform::ImgX> ComposePanorama(const std::vector<BoxPicture>& boxes, bool fullTour,
                                                const platform::ImgX& mask,
                                                const std::function<void(const QString&)>& status);

} // namespace StitchImaging
