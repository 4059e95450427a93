#pragma once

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
//  32  payload  the rows top to bottom, 3 bytes R, G, B per pixel, deflated (zlib, preceded
//               by the 4-byte big-endian length of the raw rows, as qCompress writes it)
namespace TourImageFile {

constexpr int kHeaderSize = 32;

// True when `head` (at least the first 8 bytes of a file) starts with the magic.
bool isTourImage(const QByteArray& head);

// The picture's size from the first kHeaderSize bytes. Throws platform::Error (source "ImgX")
// for a damaged header; `name` goes into error texts.
QSize readSize(const QByteArray& head, const QString& name);

// The whole file for `image` (alpha is dropped).
QByteArray encode(const QImage& image);

// The picture (Format_RGB32) of a whole file. Throws platform::Error for a damaged, truncated
// or oversized file.
QImage decode(const QByteArray& file, const QString& name);

} // namespace TourImageFile
} // namespace platform
