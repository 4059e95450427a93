#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <functional>

namespace platform {

// JPEG decoding and encoding straight through libjpeg(-turbo), for the imaging object and the
// helper programs: the decoder can shrink in the DCT while it decodes (a 12 MP photo wanted 1024
// wide is decoded at 3/8 of its size, never touched at full size) and refuses a damaged file
// (data that end early, or that hold less than the header declares), which libjpeg and Qt's
// reader fill with grey and report as success.
namespace JpegCodec {

// The most scans a photo may have. Cameras write one; libjpeg's progressive script, Photoshop
// and mozjpeg about ten; scripts that split every band finely a few dozen. Each scan is a
// further pass over the coefficients of the whole picture, so a file of a thousand small scans
// keeps the decoder busy for half a minute at 16000 x 16000 (37 ms a scan) while a real photo
// of that size has ten. A hundred is ten times what real encoders write and holds the largest
// picture the decoder takes to a few seconds; a file with more is treated as damaged.
constexpr int kMaxScans = 100;

// Called every few rows with 0..100, and with 0 once a scan while a multi-scan (progressive)
// file's data are read before the first row comes out; returns false to stop the decode (which
// then throws). Must not throw.
using RowProgress = std::function<bool(int percent)>;

// True when `head` (the first bytes of a file) starts like a JPEG file: with the start-of-image
// marker, as libjpeg and Qt's reader take it (both skip stray bytes after it), so that no JPEG
// reaches Qt's reader, which has none of this decoder's limits.
bool isJpeg(const QByteArray& head);

// The result of decode.
struct Decoded {
    QImage image;
    // The picture's size as stored in the file.
    QSize fullSize;
};

// The size a picture of `full` size gets when resized to `width` pixels wide with the height
// following the aspect ratio: rounded to the nearest pixel, at least 1.
QSize sizeForWidth(QSize full, int width);

// Decodes a whole JPEG file held in memory to Format_RGB32 (CMYK as Qt's reader turns it into
// RGB). With maxWidth > 0 and a picture wider than that (of 2 megapixels or more), decodes at
// the smallest DCT scale (n/8) whose result still covers sizeForWidth(fullSize, maxWidth), so
// the caller finishes with a small smooth resize; the scaled decode checks all the data as a
// full one does. `name` goes into error texts. Throws platform::PictureError (source "ImgX") for
// a file that is no readable JPEG, for one whose data end early ("... is incomplete") or are
// damaged ("... is damaged: <libjpeg's words>"), for one of more than kMaxScans scans ("... is
// damaged: it has more than 100 scans", found while the scans are read, before the time they
// would take is spent), and for a size beyond 2^28 pixels, which is refused before the picture's
// memory is taken. A stop asked for by `progress` throws a plain platform::Error.
Decoded decode(const char* data, qsizetype size, int maxWidth, const QString& name,
               const RowProgress& progress = {});

// The size that a JPEG file's header declares, read without decoding the picture (only the
// bytes up to its first scan are read). Throws platform::Error (source "ImgX") naming the file
// and the cause when the file cannot be read or holds no readable JPEG header.
QSize readSize(const QString& path);

// Encodes `image` (any format; alpha is dropped) as a baseline JPEG file of `quality` 1..100,
// 24 bits per pixel; at quality 90 and above without chroma subsampling. Throws on failure.
QByteArray encode(const QImage& image, int quality);

} // namespace JpegCodec
} // namespace platform
