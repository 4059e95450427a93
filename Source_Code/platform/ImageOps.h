#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>

namespace platform {

// The pixel operations of the imaging object as plain functions of pictures: each takes a
// picture and gives a new one in the imaging object's working formats (RGB32 when opaque,
// premultiplied ARGB32 with alpha). Arguments are checked by the imaging object; these throw
// platform::Error (source "ImgX") only when memory for the result runs out.
namespace ImageOps {

// A picture of `width` x `height` in `format`, its pixels not set; throws when memory runs out.
QImage allocate(int width, int height, QImage::Format format);

// RGB32 or premultiplied ARGB32, whichever keeps the picture's alpha.
QImage normalised(const QImage& image);

// Smooth resize to exactly `size`: bilinear when enlarging, area-averaging when shrinking.
QImage smoothResize(const QImage& image, QSize size);

// Lanczos-3 resize to exactly `size` (a windowed sinc over three lobes, stretched by the
// shrink factor when shrinking), the sharpest of the two: fine detail that area-averaging
// blurs keeps its contrast. Edges repeat the edge pixel. A premultiplied picture stays valid (no
// colour above its alpha); an opaque one stays opaque, and a flat area keeps its exact colour.
QImage lanczosResize(const QImage& image, QSize size);

// Quarter turns anticlockwise: 1 = +90 degrees (the right edge becomes the top), 3 = -90.
QImage rotateQuarters(const QImage& image, int quarters);

// Column x moves up by round(shift * x / width) pixels (down for a negative shift); the size is
// kept and uncovered pixels get `fill`.
QImage shearVertical(const QImage& image, int shift, QRgb fill);

// Each brightness step adds 16 levels; each contrast step scales the distance from mid grey by
// 1.2 (1 / 1.2 for negative steps). Alpha is kept.
QImage brightnessContrast(const QImage& image, int brightnessSteps, int contrastSteps);

// Stretches each colour channel so that its darkest 0.5 % of pixels map to `low` and its
// brightest 0.5 % to `high` (0 <= low < high <= 255); a channel without spread is kept.
QImage autoLevels(const QImage& image, int low, int high);

// The alpha becomes the luminance of `grey` stretched smoothly over the picture.
QImage maskAlpha(const QImage& image, const QImage& grey);

// Pixels of colour `key` (alpha ignored) become transparent, all others get `opacity` 0..255.
QImage keyColour(const QImage& image, QRgb key, int opacity);

// `source` drawn onto `target` at `at`, clipped; blended by its own alpha, or its colours
// copied opaque when ownAlpha is false.
QImage paste(QImage target, const QImage& source, QPoint at, bool ownAlpha);

} // namespace ImageOps
} // namespace platform
