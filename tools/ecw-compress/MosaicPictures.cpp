/*
 * Checks, decodes and composes the pictures of a MosaicPlan: checkReadable looks at each file's
 * header before any work, prefetch starts decodes on QtConcurrent's global pool for the layers
 * that reach coming rows of tiles, compose copies the chosen bands of each decoded picture into a
 * tile's three planes, and release drops pictures that no later tile touches. Each layer has one
 * Slot at the same index as in plan.layers; its future carries either an RGB32 image of the
 * declared size or an error text. Once a slot is started it is never decoded again, and release
 * expects that no tile composed after it overlaps the released picture.
 */
#include "MosaicPictures.h"

#include "Fail.h"
#include "platform/Error.h"
#include "platform/JpegCodec.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cstring>

using ecwcompress::fail;

namespace {

// Where red, green and blue (bands 1, 2, 3) lie in a pixel of Format_RGB32 (0xffRRGGBB).
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr int bandOffset[3] = {2, 1, 0};
#else
// Big-endian machines store 0xffRRGGBB as the bytes ff, RR, GG, BB, so red is byte 1;
// little-endian ones store BB, GG, RR, ff, so red is byte 2.
constexpr int bandOffset[3] = {1, 2, 3};
#endif

// No photo file comes near this; a larger one is refused rather than read into memory.
constexpr qint64 maxPictureFile = qint64(1) << 30;

// Names both the picture and the header that points at it, so that every error from checkReadable
// or decode leads back to the dataset the user wrote.
QString pictureError(const MosaicLayer& layer, const QString& reason) {
    return QStringLiteral("cannot read the picture %1 named by %2: %3")
        .arg(layer.jpegPath, layer.headerPath, reason);
}

} // namespace

// One slot per layer, indexed like plan.layers; plan_ is a reference, so the plan must outlive
// this object.
MosaicPictures::MosaicPictures(const MosaicPlan& plan)
    : plan_(plan)
    , slots_(plan.layers.size()) {}

MosaicPictures::~MosaicPictures() {
    // Only started slots can have a decode running; waiting here keeps a worker from finishing
    // after the slots are gone.
    for (Slot& s : slots_)
        if (s.started)
            s.future.waitForFinished();
}

void MosaicPictures::checkReadable() const {
    for (const MosaicLayer& layer : plan_.layers) {
        const QFileInfo info(layer.jpegPath);
        // A missing file passes this test and has size 0, so it is reported just below with open's
        // own error text.
        if (info.exists() && !info.isFile())
            fail(pictureError(layer, QStringLiteral("it is not a regular file")));
        if (info.size() > maxPictureFile)
            fail(pictureError(layer, QStringLiteral("the file is larger than 1 GB")));
        QFile file(layer.jpegPath);
        if (!file.open(QIODevice::ReadOnly))
            fail(pictureError(layer, file.errorString()));
        if (file.size() == 0)
            fail(pictureError(layer, QStringLiteral("the file is empty")));
        QSize size;
        // Only the first 16 bytes are needed to tell a JPEG by its signature; its size then comes
        // from the JPEG header, while other formats go through QImageReader, which gives an
        // invalid size when it cannot tell.
        if (platform::JpegCodec::isJpeg(file.read(16))) {
            try {
                size = platform::JpegCodec::readSize(layer.jpegPath);
            } catch (const platform::Error& e) {
                fail(pictureError(layer, e.description()));
            }
        } else {
            QImageReader reader(layer.jpegPath);
            size = reader.size();
            if (!size.isValid())
                fail(pictureError(layer, reader.errorString()));
        }
        // Refused before the decoder takes memory for it: no picture of a mosaic is larger
        // than the whole mosaic.
        if (size.width() > plan_.width || size.height() > plan_.height)
            fail(pictureError(layer, QStringLiteral("it declares %1 x %2 pixels, more than the "
                                                    "mosaic of %3 x %4 can hold")
                                         .arg(size.width())
                                         .arg(size.height())
                                         .arg(plan_.width)
                                         .arg(plan_.height)));
    }
}

// Half-open overlap test on rows against [top, bottom) and on columns against [0, plan width).
// Example: a layer at top 1000 and height 500 reaches rows [1024, 2048) because 1000 < 2048 and
// 1500 > 1024; a layer with left at or beyond the output's width never reaches any rows.
bool MosaicPictures::reaches(const MosaicLayer& layer, int top, int bottom) const {
    return layer.top < bottom && layer.top + layer.height > top && layer.left < plan_.width &&
           layer.left + layer.width > 0;
}

void MosaicPictures::prefetch(int top, int bottom) {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        // A released slot still has started set, so a picture is decoded at most once.
        if (s.started || !reaches(plan_.layers[i], top, bottom))
            continue;
        // decode is static and gets the layer as an argument, so the worker reads none of this
        // object's state.
        s.future = QtConcurrent::run(&MosaicPictures::decode, plan_.layers[i]);
        s.started = true;
    }
}

// The layer's bottom and right edges are clipped to the mosaic. Example: on a mosaic 3000 wide, a
// layer at left 2500 and width 1000 ends at 3500, clipped to 3000, so it is let go once `right`
// reaches 3000 rather than never.
void MosaicPictures::release(int bottom, int right) {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        const MosaicLayer& layer = plan_.layers[i];
        // What lies outside the mosaic is never composed.
        if (s.started && !s.released &&
            std::min<long long>(layer.top + layer.height, plan_.height) <= bottom &&
            std::min<long long>(layer.left + layer.width, plan_.width) <= right) {
            // The decode must be done before the future is dropped; assigning an empty future
            // gives up this slot's hold on the decoded image, which is what lets its memory go.
            s.future.waitForFinished();
            s.future = QFuture<Decoded>();
            s.released = true;
        }
    }
}

// Runs on a worker thread, so every failure is returned in Decoded.error instead of thrown;
// compose turns it into an exception on the writing thread when it asks for the result.
MosaicPictures::Decoded MosaicPictures::decode(const MosaicLayer& layer) {
    // The raster as stored: the header's size is that of the stored pixels, so no turning by
    // an orientation tag. A picture whose size differs from what its header declares is scaled
    // to the declared size (a large JPEG already in the decoder).
    const QSize declared(layer.width, layer.height);
    QImage image;
    try {
        QFile file(layer.jpegPath);
        if (!file.open(QIODevice::ReadOnly))
            return {QImage(), pictureError(layer, file.errorString())};
        // The whole file is held in memory; checkReadable refuses files above 1 GB before any
        // decode.
        const QByteArray data = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return {QImage(), pictureError(layer, file.errorString())};
        // libjpeg directly, which notices a truncated or damaged file (Qt's reader fills the
        // missing part with grey and reports success); other formats and CMYK JPEGs through Qt.
        if (platform::JpegCodec::isJpeg(data.left(16))) {
            platform::JpegCodec::Decoded d = platform::JpegCodec::decode(
                data.constData(), data.size(), layer.width, layer.jpegPath);
            image = std::move(d.image);
        }
        // Reached when the data is not a JPEG or when the libjpeg path gave a null image.
        if (image.isNull()) {
            QBuffer buffer;
            buffer.setData(data);
            QImageReader reader(&buffer);
            reader.setAutoTransform(false);
            // Asking the reader for the declared size lets it scale while decoding instead of
            // first making the full-size image.
            if (reader.size().isValid() && reader.size() != declared)
                reader.setScaledSize(declared);
            image = reader.read();
            if (image.isNull())
                return {QImage(), pictureError(layer, reader.errorString())};
        }
    } catch (const platform::Error& e) {
        return {QImage(), pictureError(layer, e.description())};
    } catch (const std::bad_alloc&) {
        return {QImage(), pictureError(layer, QStringLiteral("out of memory"))};
    }
    // compose indexes scanlines by offsets within the layer, so the image must have exactly the
    // declared width and height; any mismatch is stretched, ignoring the aspect ratio.
    if (image.size() != declared)
        image = image.scaled(declared, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (image.format() != QImage::Format_RGB32)
        image = std::move(image).convertToFormat(QImage::Format_RGB32);
    // scaled and convertToFormat give a null image when they cannot get memory, so one check
    // covers both.
    if (image.isNull())
        return {QImage(), pictureError(layer, QStringLiteral("out of memory"))};
    return {std::move(image), QString()};
}

// Background first, then every layer in plan order, so a later layer overwrites an earlier one.
// Clipping example: a tile at left 1024 and width 1024 against a layer at left 1500 and width 800
// gives x0 = 1500 and x1 = min(2300, 2048) = 2048, so 548 pixels a row.
void MosaicPictures::compose(const QRect& tile, std::uint8_t* planes) {
    const std::size_t tw = tile.width();
    const std::size_t th = tile.height();
    const std::size_t planeSize = tw * th;
    for (int c = 0; c < 3; ++c)
        std::memset(planes + c * planeSize, plan_.background[c], planeSize);

    for (std::size_t i = 0; i < slots_.size(); ++i) {
        const MosaicLayer& layer = plan_.layers[i];
        const long long x0 = std::max<long long>(layer.left, tile.left());
        const long long x1 = std::min<long long>(layer.left + layer.width, tile.left() + tw);
        const long long y0 = std::max<long long>(layer.top, tile.top());
        const long long y1 = std::min<long long>(layer.top + layer.height, tile.top() + th);
        if (x0 >= x1 || y0 >= y1)
            continue;
        Slot& s = slots_[i];
        // Covers a row that was not prefetched; this starts every layer that reaches the tile's
        // rows, not only this one.
        if (!s.started)
            prefetch(tile.top(), tile.top() + tile.height());
        // Blocks until this picture's decode has finished.
        const Decoded& d = s.future.result();
        if (!d.error.isEmpty())
            fail(d.error);

        const int n = static_cast<int>(x1 - x0);
        for (long long y = y0; y < y1; ++y) {
            // RGB32 has 4 bytes a pixel: take the picture's row y - layer.top and skip to column
            // x0 - layer.left.
            const std::uint8_t* src =
                d.image.constScanLine(static_cast<int>(y - layer.top)) + 4 * (x0 - layer.left);
            const std::size_t row = (y - tile.top()) * tw + (x0 - tile.left());
            for (int c = 0; c < 3; ++c) {
                // The band number, 1 to 3, picks the byte within the pixel, and the stride of 4
                // steps to the same byte of the next pixel.
                const std::uint8_t* from = src + bandOffset[layer.band[c] - 1];
                std::uint8_t* to = planes + c * planeSize + row;
                for (int x = 0; x < n; ++x)
                    to[x] = from[4 * x];
            }
        }
    }
}
