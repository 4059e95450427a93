#pragma once

#include <QImage>
#include <QString>

// JPEG 2000 test files made with opj_compress, as the compressor stand-in makes a zoom gallery's
// image: tiled, multi-resolution, compression ratio 25.
namespace jp2files {

// A picture whose colour tells where a pixel came from: red grows from left to right, green from
// top to bottom, and blue marks 64-pixel squares; a decode of the wrong level or place shows.
QImage positionPattern(int width, int height);

// The colour positionPattern gives at an image point.
QRgb patternAt(int x, int y, int width, int height);

// Compresses `image` to `path` with tiles of `tile` pixels and `resolutions` levels.
// Throws std::runtime_error when opj_compress fails.
void writeJp2(const QString& path, const QImage& image, int tile, int resolutions);

// A position pattern of side x side pixels compressed once per build tree and kept there, so
// that test programs do not make the same large file again.
QString sharedPattern(int side, int tile, int resolutions);

} // namespace jp2files
