/*
 * Pixel operations on QImage. Each one first converts its input: straight ARGB32/RGB32 where it
 * works on colour values, or the working formats through normalised where it copies whole pixels.
 * It then builds a fresh picture, and allocate turns a failed allocation into an Error. Colour
 * adjustments build per-channel lookup tables that applyTables runs over every pixel. Alpha edits
 * go through withAlpha, which writes straight alpha and premultiplies at the end.
 */
#include "platform/ImageOps.h"

#include "platform/Error.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>

namespace platform::ImageOps {

namespace {

using Tables = std::array<std::array<uchar, 256>, 3>;

// Applies one lookup table per colour channel, keeping alpha.
QImage applyTables(const QImage& image, const Tables& lut) {
    // Tables act on straight colour, so premultiplied input is first turned back into ARGB32.
    // normalised at the end restores the working format.
    QImage work = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                : QImage::Format_RGB32);
    for (int y = 0; y < work.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(work.scanLine(y));
        for (int x = 0; x < work.width(); ++x) {
            const QRgb p = row[x];
            row[x] = qRgba(lut[0][qRed(p)], lut[1][qGreen(p)], lut[2][qBlue(p)], qAlpha(p));
        }
    }
    return normalised(work);
}

// Rounds, then clamps. For example, -3.2 gives 0, 127.5 gives 128 and 300 gives 255.
uchar clampLevel(double v) {
    return uchar(std::clamp(std::lround(v), 0L, 255L));
}

// Sets every pixel's alpha by `alphaOf(colour)`, on straight (not premultiplied) colours.
template <typename AlphaOf>
QImage withAlpha(const QImage& image, AlphaOf alphaOf) {
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // The pixel's own alpha is masked off, so alphaOf sees and compares colour only.
            const QRgb colour = row[x] & 0x00FFFFFFu;
            row[x] = colour | (QRgb(alphaOf(colour, x, y)) << 24);
        }
    }
    return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

QImage allocate(int width, int height, QImage::Format format) {
    QImage out(width, height, format);
    // QImage gives a null picture when it cannot get the memory; that is the only case that throws
    // here.
    if (out.isNull())
        throw Error(QStringLiteral("ImgX"),
                    QStringLiteral("Not enough memory for a picture of %1 x %2 pixels")
                        .arg(width)
                        .arg(height));
    return out;
}

QImage normalised(const QImage& image) {
    // A picture already in a working format is returned unchanged.
    if (image.format() == QImage::Format_RGB32 ||
        image.format() == QImage::Format_ARGB32_Premultiplied)
        return image;
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}

QImage smoothResize(const QImage& image, QSize size) {
    if (image.size() == size)
        return image;
    QImage out = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (out.isNull())
        return allocate(size.width(), size.height(), image.format());
    return normalised(out);
}

QImage rotateQuarters(const QImage& image, int quarters) {
    // Any count is brought into 0..3. For example, -1 gives 3 and 5 gives 1.
    quarters = (quarters % 4 + 4) % 4;
    if (quarters == 0)
        return image;
    const QImage src = normalised(image);
    const int w = src.width();
    const int h = src.height();
    // A quarter or three-quarter turn swaps width and height; a half turn keeps them.
    QImage out = quarters == 2 ? allocate(w, h, src.format()) : allocate(h, w, src.format());
    for (int y = 0; y < out.height(); ++y) {
        QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // Where output pixel (x, y) comes from.
            int sx = 0, sy = 0;
            // Example for a picture 4 wide and 2 high: the output is 2 x 4, and output (0, 0)
            // reads source (3, 0), the top-right pixel.
            if (quarters == 1) { // anticlockwise: the right edge becomes the top
                sx = w - 1 - y;
                sy = x;
            } else if (quarters == 3) { // clockwise: the left edge becomes the top
                sx = y;
                sy = h - 1 - x;
            } else {
                sx = w - 1 - x;
                sy = h - 1 - y;
            }
            o[x] = reinterpret_cast<const QRgb*>(src.constScanLine(sy))[sx];
        }
    }
    return out;
}

QImage shearVertical(const QImage& image, int shift, QRgb fill) {
    if (shift == 0)
        return image;
    const QImage src = normalised(image);
    const int w = src.width();
    const int h = src.height();
    QImage out = allocate(w, h, src.format());
    for (int x = 0; x < w; ++x) {
        // Example with shift 10 and width 100: column 50 reads rows 5 further down, so its content
        // moves up 5. Column 99 moves by round(9.9) = 10, and column 0 never moves.
        const long d = std::lround(double(shift) * x / w);
        for (int y = 0; y < h; ++y) {
            // Source rows outside 0..h-1 give the fill colour, at the bottom for a positive shift
            // and at the top for a negative one.
            const long sy = y + d;
            reinterpret_cast<QRgb*>(out.scanLine(y))[x] =
                sy >= 0 && sy < h ? reinterpret_cast<const QRgb*>(src.constScanLine(int(sy)))[x]
                                  : fill;
        }
    }
    return out;
}

QImage brightnessContrast(const QImage& image, int brightnessSteps, int contrastSteps) {
    // Example with one brightness step and one contrast step: level 200 becomes (72.5 x 1.2) +
    // 127.5 + 16 = 230.5, which rounds to 231.
    const double gain = std::pow(1.2, contrastSteps);
    const double offset = 16.0 * brightnessSteps;
    std::array<uchar, 256> table{};
    for (int v = 0; v < 256; ++v)
        table[size_t(v)] = clampLevel((v - 127.5) * gain + 127.5 + offset);
    return applyTables(image, {table, table, table});
}

QImage autoLevels(const QImage& image, int low, int high) {
    // The histogram counts straight colour values, the same ones applyTables later maps.
    const QImage rgb = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                     : QImage::Format_RGB32);
    std::array<std::array<qint64, 256>, 3> histogram{};
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            ++histogram[0][size_t(qRed(row[x]))];
            ++histogram[1][size_t(qGreen(row[x]))];
            ++histogram[2][size_t(qBlue(row[x]))];
        }
    }
    // Ignore the darkest and brightest half percent, so a few stray pixels do not decide.
    const qint64 clip = qint64(rgb.width()) * rgb.height() / 200;
    Tables tables{};
    for (size_t c = 0; c < 3; ++c) {
        int lo = 0;
        // The running count is added before the test, so lo stops at the first level where the
        // count passes clip. With clip 0, that is the darkest level present.
        for (qint64 seen = 0; lo < 255 && (seen += histogram[c][size_t(lo)]) <= clip;)
            ++lo;
        int hi = 255;
        for (qint64 seen = 0; hi > 0 && (seen += histogram[c][size_t(hi)]) <= clip;)
            --hi;
        for (int v = 0; v < 256; ++v)
            tables[c][size_t(v)] =
                hi > lo ? clampLevel(low + double(v - lo) * (high - low) / (hi - lo)) : uchar(v);
    }
    return applyTables(image, tables);
}

QImage maskAlpha(const QImage& image, const QImage& grey) {
    // The mask is resized to the picture's exact size, so x and y index it directly.
    const QImage mask = smoothResize(grey, image.size()).convertToFormat(QImage::Format_RGB32);
    return withAlpha(image, [&](QRgb, int x, int y) {
        return qGray(reinterpret_cast<const QRgb*>(mask.constScanLine(y))[x]);
    });
}

QImage keyColour(const QImage& image, QRgb key, int opacity) {
    const QRgb keyColour = key & 0x00FFFFFFu;
    return withAlpha(image,
                     [&](QRgb colour, int, int) { return colour == keyColour ? 0 : opacity; });
}

QImage paste(QImage target, const QImage& source, QPoint at, bool ownAlpha) {
    // Converting to RGB32 drops the source's alpha, so SourceOver draws its colours fully opaque.
    const QImage pasted = !ownAlpha && source.hasAlphaChannel()
                              ? source.convertToFormat(QImage::Format_RGB32)
                              : source;
    {
        // The painter is scoped so that it finishes with target before target is returned.
        QPainter painter(&target);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(at, pasted);
    }
    return target;
}

} // namespace platform::ImageOps
