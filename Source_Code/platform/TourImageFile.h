#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace platform {

// The tour image file (the imaging object's format 3): a lossless container for one opaque
// 24-bit picture, recognised by its content whatever the file's name.
//
// Layout (integers big-endian):
//   0  8 bytes  magic "PRCTOUR\x1A"
//   8  uint32   version, 1
//  12  uint32   width in pixels (1 .. 65535 * 16)
//  16  uint32   height in pixels
//  20  uint32   0 (reserved)
//  24  uint64   length of the payload that follows
//  32  payload  the rows top to bottom, 3 bytes R, G, B per pixel, as a zlib stream (written
//               as stored blocks; any deflate level is read), preceded by the 4-byte
//               big-endian length of the raw rows, as qCompress writes it
namespace TourImageFile {

constexpr int kHeaderSize = 32;

// The most pixels a tour holds: tens of megapixels, not 100 MP. The joiner holds each photo at
// most 480 pixels wide (landscape, so at most 480 x 479) or 360 wide (portrait; 360 x 640 for
// the tallest camera shape, 9:16), so a photo holds at most 230,400 pixels; the usual 4:3
// landscape photo is 480 x 360. The panorama is no wider than its photos side by side (no gap
// can open between them) and no higher than the lowest of them (the band they share), so it
// holds at most the photos' pixels together: 128 photos, ten times more than a turn takes, make
// 29.5 MP. A tour of this size takes 128 MB as a picture; nothing larger is written or read.
constexpr qint64 kMaxPixels = qint64(32) << 20;

// A tour image refused: damaged, or larger than any tour. The description names the file;
// reason() says why in words that follow "cannot be shown: " ("the file is damaged (its pixel
// data end early)").
class Unreadable : public Error {
public:
    Unreadable(const QString& name, const QString& reason);
    const QString& reason() const noexcept { return reason_; }

private:
    QString reason_;
};

// True when `head` (at least the first 8 bytes of a file) starts with the magic.
bool isTourImage(const QByteArray& head);

// The picture's size from the first kHeaderSize bytes. Throws Unreadable (source "ImgX") for a
// damaged header or a size larger than kMaxPixels; `name` goes into error texts.
QSize readSize(const QByteArray& head, const QString& name);

// The whole file for `image` (alpha is dropped). Throws platform::Error for a picture larger
// than kMaxPixels, which no reader would take.
QByteArray encode(const QImage& image);

// The picture (Format_RGB32) of a whole file. Throws Unreadable for a damaged, truncated or
// oversized file. Memory: the picture and one row, whatever the payload inflates to; a payload
// that would inflate past the declared size is refused as soon as it passes it.
QImage decode(const QByteArray& file, const QString& name);

} // namespace TourImageFile
} // namespace platform
