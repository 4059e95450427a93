// The shrinking filter: fine detail keeps its contrast where area-averaging blurs it, and what a
// filter with negative lobes could spoil (flat areas, opacity, premultiplied colours) stays.
#include "platform/ImageOps.h"
#include "platform/ImgX.h"
#include "support/Photos.h"

#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using platform::ImgX;
namespace ImageOps = platform::ImageOps;

namespace {

// Grey vertical stripes, a sine of amplitude 100 around 128 with `period` pixels.
QImage stripes(int width, int height, double period) {
    QImage img(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int v = int(std::lround(128 + 100 * std::sin(2 * std::numbers::pi * x / period)));
            row[x] = qRgb(v, v, v);
        }
    }
    return img;
}

// The stripes' amplitude left in `img`: the spread of the middle row's grey (away from the
// edges) as the amplitude of a sine, relative to the 100 drawn.
double contrastKept(const QImage& img) {
    const int y = img.height() / 2;
    const int from = img.width() / 8;
    const int to = img.width() - from;
    double sum = 0;
    double squares = 0;
    for (int x = from; x < to; ++x) {
        const double v = qGray(img.pixel(x, y));
        sum += v;
        squares += v * v;
    }
    const double n = to - from;
    const double variance = squares / n - (sum / n) * (sum / n);
    return std::sqrt(2 * variance) / 100;
}

} // namespace

TEST(ImageOpsResize, ShrinkKeepsTheContrastOfFineStripes) {
    // Stripes of 3 pixels once shrunk (two thirds of the highest frequency the shrunk picture
    // holds). A bounded load of a JPEG of 3 megapixels decodes at 3/8 in the DCT (750 wide) and
    // filters the rest of the way to 512, as the build shrinks a photo; a picture in memory is
    // shrunk by the filter alone. Lanczos-3 keeps about 95 % of the contrast, area-averaging 76 %.
    const double period = 3.0 * 2000 / 512;
    QTemporaryDir dir;
    const QString file =
        testsupport::writeJpeg(dir.filePath(QStringLiteral("s.jpg")), stripes(2000, 1500, period));
    ImgX loaded;
    loaded.LoadFile(file, 512);
    ASSERT_EQ(QSize(loaded.Width(), loaded.Height()), QSize(512, 384));
    EXPECT_GT(contrastKept(loaded.Picture()), 0.85);

    const QImage decodedSize = stripes(750, 563, period * 750 / 2000);
    ImgX resized;
    resized.LoadPicture(decodedSize);
    resized.Resize(512);
    EXPECT_GT(contrastKept(resized.Picture()), 0.85);

    // The fixture tells the filters apart.
    EXPECT_LT(contrastKept(ImageOps::smoothResize(decodedSize, QSize(512, 384))), 0.85);
}

TEST(ImageOpsResize, FlatAreasOpacityAndPremultipliedColoursSurvive) {
    // Negative lobes overshoot at hard edges: a flat picture must keep its exact colour and an
    // opaque one its opacity, and no colour of a premultiplied one may exceed its alpha.
    QImage flat(301, 207, QImage::Format_RGB32);
    flat.fill(qRgb(12, 200, 255));
    // Transparent, then one opaque black column, then opaque white: beside the black column
    // the white rings brighter than the alpha.
    QImage edged(300, 200, QImage::Format_ARGB32_Premultiplied);
    edged.fill(Qt::transparent);
    for (int y = 0; y < 200; ++y)
        for (int x = 150; x < 300; ++x)
            edged.setPixel(x, y, x == 150 ? qRgba(0, 0, 0, 255) : qRgba(255, 255, 255, 255));
    for (const QSize size : {QSize(100, 69), QSize(150, 200), QSize(250, 170), QSize(1, 1)}) {
        SCOPED_TRACE(size.width());
        const QImage f = ImageOps::lanczosResize(flat, size);
        ASSERT_EQ(f.size(), size);
        EXPECT_EQ(f.format(), QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                ASSERT_EQ(f.pixel(x, y), qRgba(12, 200, 255, 255)) << x << "," << y;

        const QImage e = ImageOps::lanczosResize(edged, size);
        EXPECT_EQ(e.format(), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                // The stored (premultiplied) value; pixel() would unpremultiply it.
                const QRgb p = reinterpret_cast<const QRgb*>(e.constScanLine(y))[x];
                ASSERT_LE(std::max({qRed(p), qGreen(p), qBlue(p)}), qAlpha(p)) << x << "," << y;
            }
    }
}
