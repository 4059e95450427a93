#include "Jp2Files.h"
#include "platform/Error.h"
#include "platform/Jp2Reader.h"
#include "support/Photos.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::Jp2Reader;

namespace {

// Largest difference of any channel between a decoded picture and the pattern it came from,
// sampled at the middle of each level pixel.
// Red and green are compared everywhere, blue away from its steps.
int worstDifference(const QImage& decoded, QRect levelRect, int level, QSize image) {
    int worst = 0;
    for (int y = 0; y < decoded.height(); y += 7) {
        for (int x = 0; x < decoded.width(); x += 7) {
            const int ix =
                std::min(((levelRect.x() + x) << level) + (1 << level) / 2, image.width() - 1);
            const int iy =
                std::min(((levelRect.y() + y) << level) + (1 << level) / 2, image.height() - 1);
            const QRgb want = jp2files::patternAt(ix, iy, image.width(), image.height());
            const QRgb got = decoded.pixel(x, y);
            worst = std::max(
                {worst, std::abs(qRed(want) - qRed(got)), std::abs(qGreen(want) - qGreen(got))});
            // Blue changes in steps; a reduced level blends both sides of a step.
            const int margin = level > 0 ? 2 << level : 0;
            if (std::abs(ix % 64 - 32) < 32 - margin && std::abs(iy % 64 - 32) < 32 - margin)
                worst = std::max(worst, std::abs(qBlue(want) - qBlue(got)));
        }
    }
    return worst;
}

} // namespace

TEST(Jp2Reader, ReadsTheHeaderOfATiledMultiResolutionFile) {
    const Jp2Reader reader(jp2files::sharedPattern(2600, 512, 6));
    const platform::Jp2Info& info = reader.info();
    EXPECT_EQ(info.size, QSize(2600, 2600));
    EXPECT_EQ(info.tileSize, QSize(512, 512));
    EXPECT_EQ(info.tiles, QSize(6, 6));
    EXPECT_EQ(info.levels, 6);
    EXPECT_EQ(info.components, 3);
    EXPECT_EQ(reader.levelSize(0), QSize(2600, 2600));
    EXPECT_EQ(reader.levelSize(5), QSize(82, 82));
}

TEST(Jp2Reader, DecodesTheAskedRectangleAtTheAskedLevel) {
    const Jp2Reader reader(jp2files::sharedPattern(2600, 512, 6));
    struct Case {
        int level;
        QRect rect;
    };
    const Case cases[] = {
        {0, QRect(700, 900, 300, 200)},   // across tile edges at full size
        {0, QRect(2500, 2550, 200, 200)}, // clipped at the image's corner
        {2, QRect(100, 30, 256, 256)},
        {5, QRect(0, 0, 82, 82)}, // the whole image at the most reduced level
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        const QRect expected = c.rect.intersected(QRect(QPoint(0, 0), reader.levelSize(c.level)));
        const QImage img = reader.decode(c.level, c.rect, 2);
        ASSERT_EQ(img.size(), expected.size());
        EXPECT_EQ(img.format(), QImage::Format_RGB32);
        EXPECT_LE(worstDifference(img, expected, c.level, reader.info().size), 24);
    }
    EXPECT_THROW(reader.decode(6, QRect(0, 0, 10, 10)), platform::Error);
    EXPECT_THROW(reader.decode(0, QRect(2600, 0, 10, 10)), platform::Error);
}

TEST(Jp2Reader, RefusesFilesItCannotRead) {
    QTemporaryDir dir;
    const QString good = jp2files::sharedPattern(2600, 512, 6);
    QFile source(good);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();

    auto write = [&](const QString& name, const QByteArray& data) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        return f.fileName();
    };
    const QString files[] = {
        dir.filePath("missing.ecw"),
        write("empty.ecw", {}),
        write("text.ecw", "DatasetHeader Begin\r\n"),
        testsupport::writePhoto(dir.path(), "photo.ecw", 64, 48),
        write("signature-only.ecw", bytes.left(12)),
        write("header-cut.ecw", bytes.left(100)),
    };
    for (const QString& file : files) {
        try {
            Jp2Reader reader(file);
            ADD_FAILURE() << "read " << file.toStdString();
        } catch (const platform::Error& e) {
            EXPECT_FALSE(e.description().isEmpty());
        }
    }

    // A file whose data stops half way reads its header but fails to decode.
    const QString truncated = write("truncated.ecw", bytes.left(bytes.size() / 2));
    const Jp2Reader reader(truncated);
    EXPECT_THROW(reader.decode(0, QRect(QPoint(0, 0), reader.levelSize(0))), platform::Error);
}
