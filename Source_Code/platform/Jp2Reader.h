#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

namespace platform {

// What the header of a JPEG 2000 file says about its picture.
struct Jp2Info {
    QSize size;     // full-resolution size in pixels
    QSize tileSize; // size of one tile of the codestream (the whole image when untiled)
    QSize tiles;    // tiles across and down
    int levels = 1; // resolution levels: 0 (full size) to levels - 1 (most reduced)
    int components = 0;
};

// Reads a JPEG 2000 image (a JP2 file, or a bare codestream) with OpenJPEG: the header once when
// constructed, then any rectangle at any resolution level, decoding only the code-blocks that
// the rectangle needs. The zoom gallery's image is such a file, tiled and multi-resolution.
//
// Decoding opens the file anew for each call and keeps no file open in between, so the file may
// be moved or replaced while a reader exists (later decodes then fail). decode() is const and
// safe to call from several threads at once.
class Jp2Reader {
public:
    // Reads the header. Throws platform::Error when the file cannot be opened, is not a JPEG 2000
    // image, or holds a picture this reader cannot show (other than 1 to 4 components of full
    // size and at most 16 bits each).
    explicit Jp2Reader(QString path);

    const QString& path() const { return path_; }
    const Jp2Info& info() const { return info_; }

    // The size of the image at a level (each side halved `level` times, rounded up).
    QSize levelSize(int level) const;

    // Decodes `rect`, given in pixels of level `level` (0 .. levels - 1) and clipped to that
    // level's size, as an image of rect's size: Format_RGB32 for grey or colour pictures,
    // Format_ARGB32 when the file has an alpha component; samples deeper than 8 bits are scaled
    // to 8. `threads` is how many threads OpenJPEG may use for this call.
    // Throws platform::Error for a level out of range, an empty rectangle, a rectangle of more
    // than 64 megapixels, or a file that fails to decode (damaged or truncated).
    QImage decode(int level, const QRect& rect, int threads = 1) const;

private:
    QString path_;
    bool codestreamOnly_ = false; // a bare J2K codestream rather than a JP2 file
    QPoint origin_;               // the image's offset on the codestream's reference grid
    Jp2Info info_;
};

} // namespace platform
