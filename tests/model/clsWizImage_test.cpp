/*
 * Tests clsWizImage's own image handling: ResizeImage writes quality-100 copies within size
 * limits, and LoadImage loads a screen-sized picture once. It also checks Filename, orientation,
 * offsets, Clone, thumbnails and the error box for a damaged photo. PhotoEnv adds to TestEnv a way
 * to write photos of a given size into its private folder. quantisedAtQuality100 reads a written
 * JPEG's quantisation tables to confirm the quality it was saved at. Each case builds its own
 * environment, so no photo or message carries over from one case to the next.
 */
#include "model/clsWizImage.h"
#include "platform/ImgX.h"
#include "support/Files.h"
#include "support/Photos.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The shared test environment with photos made in its private folder.
struct PhotoEnv : testsupport::TestEnv {
    QString photo(const QString& name, int width, int height) const {
        return testsupport::writePhoto(dir.path(), name, width, height);
    }
};

// True when every quantisation table of a baseline JPEG file is all ones, which is what
// quality 100 gives.
bool quantisedAtQuality100(const QByteArray& jpeg) {
    int tables = 0;
    // Scanning starts at 2, past the start-of-image marker. Each segment must begin with 0xFF,
    // then a marker byte and a big-endian length that counts itself but not the marker, so the
    // next segment starts at i + 2 + length. For example, a DQT segment at 2 holding one 8-bit
    // table has length 67 and moves i to 71.
    for (qsizetype i = 2; i + 4 < jpeg.size();) {
        if (uchar(jpeg[i]) != 0xFF)
            return false;
        const uchar marker = uchar(jpeg[i + 1]);
        const int length = (uchar(jpeg[i + 2]) << 8) | uchar(jpeg[i + 3]);
        if (marker == 0xDA) // start of scan: all tables are behind us
            break;
        if (marker == 0xDB) {
            // One DQT segment may hold several tables. Each is a byte whose high nibble gives the
            // precision, followed by 64 entries of one byte, or of two bytes when that nibble is
            // nonzero.
            for (qsizetype p = i + 4; p < i + 2 + length;) {
                const bool wide = (uchar(jpeg[p]) >> 4) != 0;
                ++p;
                for (int k = 0; k < 64; ++k, p += wide ? 2 : 1)
                    if ((wide ? (uchar(jpeg[p]) << 8) | uchar(jpeg[p + 1]) : uchar(jpeg[p])) != 1)
                        return false;
                ++tables;
            }
        }
        i += 2 + length;
    }
    // A file with no quantisation table at all does not count as quality 100.
    return tables > 0;
}

} // namespace

TEST(clsWizImage, ResizeImageWritesANewQuality100CopyWithinTheLimits) {
    struct Case {
        int width, height, maxWidth;
        QSize copy;
    };
    // Landscape photos are bounded at MaxWidth and others at three quarters of it, keeping the
    // aspect and rounding. For example, 3000 × 2000 at 1024 gives 2000 × 1024 / 3000 = 682.7, so
    // 683. 700 × 1000 at 800 is limited to 600 wide and 1000 × 600 / 700 = 857.1 high, while 600 ×
    // 900 already meets its 600 limit.
    const Case cases[] = {
        {3000, 2000, 1024, {1024, 683}}, // landscape: to MaxWidth
        {2000, 3000, 1024, {768, 1152}}, // portrait: to three quarters of it
        {1200, 1200, 1024, {768, 768}},  // a square photo counts as portrait
        {700, 500, 1024, {700, 500}},    // never enlarged, but still copied
        {700, 1000, 800, {600, 857}},    {600, 900, 800, {600, 900}},
    };
    for (const Case& c : cases) {
        PhotoEnv env;
        clsWizImage photo(env.services);
        photo.Filename(env.photo(QStringLiteral("p.jpg"), c.width, c.height));
        photo.ResizeImage(c.maxWidth);
        const QString trace =
            QStringLiteral("%1x%2 at %3").arg(c.width).arg(c.height).arg(c.maxWidth);
        ASSERT_TRUE(env.prompts.messages().isEmpty()) << trace.toStdString();
        EXPECT_TRUE(photo.Processed());
        EXPECT_EQ(photo.Filename360(), photo.ProcessedFile());
        EXPECT_TRUE(photo.ProcessedFile().endsWith(QLatin1String(".jpg")));
        EXPECT_EQ(platform::ImgX::ImageSize(photo.ProcessedFile()), c.copy) << trace.toStdString();
        EXPECT_TRUE(quantisedAtQuality100(testsupport::readFile(photo.ProcessedFile())))
            << trace.toStdString();
        EXPECT_EQ(QSize(photo.width(), photo.Height()), c.copy) << "the loaded size is reported";

        // Every call writes a copy of its own; the earlier one stays.
        const QString first = photo.ProcessedFile();
        photo.ResizeImage(c.maxWidth);
        EXPECT_NE(photo.ProcessedFile(), first);
        EXPECT_TRUE(QFileInfo::exists(first));
        EXPECT_EQ(platform::ImgX::ImageSize(photo.ProcessedFile()), c.copy) << trace.toStdString();
    }
}

// Resizing the 800-wide copy could give at most 800 wide, since nothing is enlarged, so 1024 × 683
// shows that the second call read the 3000 × 2000 photo.
TEST(clsWizImage, ResizeImageStartsFromThePhotoNotThePreparedCopy) {
    PhotoEnv env;
    clsWizImage photo(env.services);
    photo.Filename(env.photo(QStringLiteral("p.jpg"), 3000, 2000));
    photo.ResizeImage(800);
    photo.ResizeImage(1024);
    EXPECT_EQ(platform::ImgX::ImageSize(photo.ProcessedFile()), QSize(1024, 683));
}

TEST(clsWizImage, LoadImageLoadsAScreenSizedPictureOnce) {
    struct Case {
        int width, height, loadedWidth;
    };
    // Landscape photos load at most 480 wide and portrait or square ones at most 360, never
    // enlarged: 400 × 600 becomes 360 wide and 300 × 200 stays 300.
    const Case cases[] = {{1600, 1200, 480}, {400, 600, 360}, {360, 500, 360}, {300, 200, 300}};
    for (const Case& c : cases) {
        PhotoEnv env;
        clsWizImage photo(env.services);
        photo.Filename(env.photo(QStringLiteral("p.jpg"), c.width, c.height));
        EXPECT_TRUE(photo.LoadImage());
        EXPECT_EQ(photo.width(), c.loadedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(photo.ImgOriginal().Width(), c.loadedWidth);
    }

    // A second call returns at once, even when it names another photo.
    PhotoEnv env;
    clsWizImage photo(env.services);
    const QString first = env.photo(QStringLiteral("first.jpg"), 1600, 1200);
    photo.Filename(first);
    ASSERT_TRUE(photo.LoadImage());
    // Turning the loaded 480 × 360 picture by 90 degrees makes it 360 wide, the width checked
    // after the second load.
    photo.ImgOriginal().Rotate(90);
    EXPECT_TRUE(photo.LoadImage(env.photo(QStringLiteral("other.jpg"), 800, 1200)));
    EXPECT_EQ(photo.Filename(), QFileInfo(first).absoluteFilePath());
    EXPECT_EQ(photo.width(), 360) << "changes made through ImgOriginal are kept";
}

TEST(clsWizImage, LoadImageTakesTheGivenFileUnchangedWithoutReadingItsSize) {
    PhotoEnv env;
    clsWizImage photo(env.services);
    const QString file = env.photo(QStringLiteral("p.jpg"), 900, 1200);
    const QString before = QDir::currentPath();
    // The relative name resolves only from the private folder, so the current folder is switched
    // for this one call and restored at once.
    QDir::setCurrent(env.dir.path());
    EXPECT_TRUE(photo.LoadImage(QStringLiteral("p.jpg")));
    QDir::setCurrent(before);
    // Kept as given rather than made absolute, unlike a name passed to Filename.
    EXPECT_EQ(photo.Filename(), QStringLiteral("p.jpg"));
    // No size stored: judged landscape, so bounded at 480.
    EXPECT_TRUE(photo.isLandscape());
    EXPECT_EQ(photo.width(), 480);
}

TEST(clsWizImage, OrientationOffsetsAndFilename) {
    PhotoEnv env;
    clsWizImage photo(env.services);
    EXPECT_TRUE(photo.isLandscape()) << "0 x 0: no size stored";

    photo.Filename(env.photo(QStringLiteral("square.jpg"), 800, 800));
    EXPECT_FALSE(photo.isLandscape());
    const QString wide = env.photo(QStringLiteral("wide.jpg"), 1200, 900);
    photo.Filename(wide);
    EXPECT_TRUE(photo.isLandscape());
    EXPECT_EQ(photo.Filename(), QFileInfo(wide).absoluteFilePath());
    EXPECT_EQ(QSize(photo.width(), photo.Height()), QSize(1200, 900));

    // A missing file changes nothing and shows nothing.
    photo.Filename(env.path(QStringLiteral("missing.jpg")));
    photo.Filename(QString());
    EXPECT_EQ(photo.Filename(), QFileInfo(wide).absoluteFilePath());
    EXPECT_EQ(QSize(photo.width(), photo.Height()), QSize(1200, 900));
    EXPECT_TRUE(env.prompts.shown().empty());

    // OffsetX keeps only zero or less: 25 reads back as 0 and -25 as itself, while OffsetY keeps a
    // positive 25.
    photo.OffsetX(25);
    EXPECT_EQ(photo.OffsetX(), 0);
    photo.OffsetX(-25);
    EXPECT_EQ(photo.OffsetX(), -25);
    photo.OffsetY(25);
    EXPECT_EQ(photo.OffsetY(), 25);

    photo.Delete();
    // The clone carries the name, both offsets, the deleted flag and the stored size.
    const std::unique_ptr<clsWizImage> copy = photo.Clone();
    EXPECT_EQ(copy->Filename(), photo.Filename());
    EXPECT_EQ(copy->OffsetX(), -25);
    EXPECT_EQ(copy->OffsetY(), 25);
    EXPECT_TRUE(copy->Deleted());
    EXPECT_EQ(QSize(copy->width(), copy->Height()), QSize(1200, 900));
}

TEST(clsWizImage, ThumbnailIsWhiteUntilLoaded) {
    PhotoEnv env;
    clsWizImage photo(env.services);
    photo.Filename(env.photo(QStringLiteral("p.jpg"), 400, 600));
    std::unique_ptr<platform::ImgX> blank = photo.ImgThumbnail();
    // Before loading, the thumbnail is a blank 80 × 60 picture; masking with 0xFFFFFF drops the
    // alpha byte so only the colour is compared with white.
    ASSERT_EQ(QSize(blank->Width(), blank->Height()), QSize(80, 60));
    EXPECT_EQ(blank->Picture().pixel(40, 30) & 0xFFFFFFu, 0xFFFFFFu);

    ASSERT_TRUE(photo.LoadImage());
    std::unique_ptr<platform::ImgX> thumb = photo.ImgThumbnail();
    // Once loaded, the 400 × 600 photo gives a 60 × 90 thumbnail, drawn without changing the
    // photo's own picture.
    EXPECT_EQ(QSize(thumb->Width(), thumb->Height()), QSize(60, 90));
    EXPECT_EQ(photo.width(), 360) << "the photo's own picture is untouched";
}

TEST(clsWizImage, ABrokenPhotoShowsTheErrorBoxAndNothingElseChanges) {
    PhotoEnv env;
    const QString good = env.photo(QStringLiteral("good.jpg"), 1600, 1200);
    const QByteArray bytes = testsupport::readFile(good);
    const QString broken = env.path(QStringLiteral("broken.jpg"));
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Half of a valid JPEG keeps its header, so its size can still be read while its picture
        // cannot.
        f.write(bytes.left(bytes.size() / 2));
    }
    clsWizImage photo(env.services);
    photo.Filename(broken); // the header is whole, so the size is known
    ASSERT_EQ(photo.width(), 1600);

    photo.ResizeImage(1024);
    const QString description =
        QStringLiteral("%1 is incomplete: the JPEG data ends before the picture").arg(broken);
    ASSERT_EQ(env.prompts.shown().size(), 1u);
    const platform::Message& box = env.prompts.shown()[0].message;
    EXPECT_EQ(box.text, QStringLiteral("Pelorix Roamcraft has encountered an error!\r\n"
                                       "clsImage: ResizeImage\r\nImgX\r\n") +
                            description);
    EXPECT_EQ(box.title, QStringLiteral("Pelorix Roamcraft"));
    EXPECT_EQ(box.icon, platform::Icon::Critical);
    EXPECT_EQ(photo.width(), 1600) << "still the stored size: nothing was loaded";
    EXPECT_EQ(photo.Filename360(), photo.Filename()) << "no copy was made";

    env.prompts.clear();
    // LoadImage reports the same damage through its own box and returns false.
    EXPECT_FALSE(photo.LoadImage());
    ASSERT_EQ(env.prompts.messages().size(), 1);
    EXPECT_TRUE(env.prompts.messages()[0].startsWith(
        QStringLiteral("Pelorix Roamcraft has encountered an error!\r\nclsImage: LoadImage\r\n")));
}
