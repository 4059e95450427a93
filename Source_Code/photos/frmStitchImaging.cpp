/*
 * Does the joiner's pixel work with ImgX: the grey blend mask, the feathered overlap shown during
 * a drag, and the panorama composed from a snapshot of the boxes. All the geometry (the strip, the
 * composition) comes from StitchGeometry. These functions only copy, crop, mask, paste and shear
 * according to it.
 */
#include "photos/frmStitchImaging.h"

#include "platform/ImgX.h"

#include <array>

namespace StitchImaging {

using platform::ImgX;
using StitchGeometry::Box;

namespace {

// The fade of the mask's columns 76 to 139; columns 0 to 75 are white, 140 to 149 hold the last
// level and 150 to 199 are black.
constexpr std::array<uchar, 64> kFade = {
    252, 250, 247, 243, 240, 236, 231, 227, 225, 222, 218, 215, 212, 208, 204, 201,
    198, 193, 188, 184, 179, 176, 171, 168, 162, 158, 153, 149, 145, 140, 135, 129,
    125, 120, 115, 112, 106, 100, 96,  92,  87,  82,  78,  72,  69,  64,  60,  55,
    52,  47,  44,  40,  35,  32,  28,  25,  22,  19,  15,  13,  10,  8,   5,   3};

uchar maskLevel(int column) {
    if (column < 76)
        return 255;
    if (column < 140)
        return kFade[size_t(column - 76)];
    if (column < 150)
        return kFade.back();
    return 0;
}

QString savingText(int done, int count) {
    return QStringLiteral("Saving... ") +
           QString::number(StitchGeometry::SavingPercent(done, count)) + QStringLiteral("%");
}

} // namespace

QImage BlendMask() {
    // All 20 rows get the same levels, so the mask changes only across its columns.
    QImage mask(200, 20, QImage::Format_Grayscale8);
    for (int y = 0; y < mask.height(); ++y) {
        uchar* row = mask.scanLine(y);
        for (int x = 0; x < mask.width(); ++x)
            row[x] = maskLevel(x);
    }
    return mask;
}

void DrawOverlap(const ImgX& neighbour, const ImgX& current, const ImgX& mask,
                 const StitchGeometry::Strip& strip, ImgX& result) {
    ImgX piece;
    // The crop acts on a private copy, so the cached neighbour stays whole for the next move.
    piece.Copy(neighbour);
    // result is reset to the plain photo before the steps that can fail.
    result.Copy(current);
    piece.Crop(strip.x, strip.y, strip.width, strip.height);
    piece.MaskAlpha(mask);
    result.Paste(piece, 0, strip.pasteY, ImgX::PasteMode::OwnAlpha);
}

std::unique_ptr<ImgX> ComposePanorama(const std::vector<BoxPicture>& boxes, bool fullTour,
                                      const ImgX& mask,
                                      const std::function<void(const QString&)>& status) {
    std::vector<Box> places;
    places.reserve(boxes.size());
    for (const BoxPicture& b : boxes)
        places.push_back(b.box);
    const StitchGeometry::Composition c = StitchGeometry::CompositionOf(places, fullTour);

    auto canvas = std::make_unique<ImgX>();
    ImgX work;
    // Canvas row 0 is frame row c.top, which is why every paste uses top - c.top.
    canvas->Blank(c.width, c.height(), 0xFFFFFF);
    const Box& first = boxes[0].box;
    work.LoadPicture(boxes[0].picture);
    canvas->Paste(work, first.left, first.top - c.top, ImgX::PasteMode::Opaque);
    if (fullTour) {
        // The wrap box carries the join of the last photo with photo 1; laid over the start of
        // the panorama it fades into box 0 as the mask prescribes.
        work.LoadPicture(boxes.back().picture);
        work.MaskAlpha(mask);
        // The wrap box goes at x 0 over box 0, at box 0's height; its own position is used only
        // for shift.
        canvas->Paste(work, 0, first.top - c.top, ImgX::PasteMode::OwnAlpha);
    }
    // Box 0 counts as the first of c.pasted: with 4 pasted boxes the texts read 25, 50, 75 and 100
    // %.
    status(savingText(1, c.pasted));
    for (int j = 1; j < c.pasted; ++j) {
        const BoxPicture& b = boxes[size_t(j)];
        work.LoadPicture(b.picture);
        canvas->Paste(work, b.box.left, b.box.top - c.top, ImgX::PasteMode::Opaque);
        status(savingText(j + 1, c.pasted));
    }
    if (fullTour && c.shift != 0) {
        canvas->ShearVertical(c.shift, 0xFFFFFF);
        // After the shear, keptTop() rows are cut at the top and again at the bottom, leaving
        // keptHeight() rows.
        canvas->Crop(0, c.keptTop(), canvas->Width(), canvas->Height() - 2 * c.keptTop());
    }
    return canvas;
}

} // namespace StitchImaging
