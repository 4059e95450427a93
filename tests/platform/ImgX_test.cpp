/*
 * Exercises ImgX through its public methods: loading JPEG, PNG and scrambled tour files, with and
 * without a width bound, and the platform::Error each broken, oversized or non-file input gives.
 * It also covers the edits on the held picture (resize, crop, rotate, shear, paste, alpha,
 * adjustments, text), the list of pictures, options and the progress handler. The helpers build
 * synthetic pictures whose pixels expose a wrong orientation, shift or resampling. Each test gets
 * its own temporary folder from the fixture, so files written by one test never reach another.
 */
#include "platform/Error.h"
#include "platform/ImgX.h"
#include "support/DamagedJpegs.h"
#include "support/Photos.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using platform::ImgX;

namespace {

// Only equality matters: the same phrase must undo Scramble, and any other phrase must leave the
// picture scrambled.
const QString kTourPhrase = QStringLiteral("Test-Tour-Phrase-19");

// A picture with detail in every direction: gradients under the quadrants, so that a wrong
// row or column order, a lossy step or a wrong resize shows in the pixels.
QImage detailed(int width, int height) {
    // The quadrants give hard edges; the offsets added below vary with x, y and x*y, so no two
    // rows or columns are alike.
    QImage img = testsupport::quadrants(width, height);
    for (int y = 0; y < height; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        // Each channel wraps with & 0xFF instead of clamping, so the gradients repeat as saw
        // teeth: a red of 250 at x = 10 becomes (250 + 10) & 0xFF = 4.
        for (int x = 0; x < width; ++x)
            row[x] = qRgb((qRed(row[x]) + x) & 0xFF, (qGreen(row[x]) + y) & 0xFF,
                          (qBlue(row[x]) + x * y / 7) & 0xFF);
    }
    return img;
}

// A photo-like picture: smooth gradients, hard edges between the quadrants and a ripple of a
// few dozen pixels, without the pixel-level noise that no two resamplers agree on.
QImage photoLike(int width, int height) {
    QImage img = testsupport::quadrants(width, height);
    for (int y = 0; y < height; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // sin(x / 23) repeats about every 145 pixels and cos(y / 31) about every 195, so the
            // ripple stays within ±40 and is smooth at the pixel scale.
            const int ripple = int(40 * std::sin(x / 23.0) * std::cos(y / 31.0));
            // Halving the quadrant colour leaves room for the added gradient, and qBound clamps
            // rather than wraps, so no false hard edges appear: 255 / 2 + 99 + 40 = 266 is clamped
            // to 255.
            row[x] = qRgb(qBound(0, qRed(row[x]) / 2 + x * 100 / width + ripple, 255),
                          qBound(0, qGreen(row[x]) / 2 + y * 100 / height, 255),
                          qBound(0, qBlue(row[x]) / 2 + 60 - ripple, 255));
        }
    }
    return img;
}

QRgb pixel(const ImgX& img, int x, int y) {
    // Drops alpha so results compare with plain 0xRRGGBB values. The tests expect ImgX colour
    // arguments in the opposite byte order: Blank with 0x0000FF reads back here as 0xFF0000, which
    // is red in QRgb.
    return img.Picture().pixel(x, y) & 0xFFFFFFu;
}

QImage solid(int width, int height, QRgb colour) {
    // ARGB32 keeps the alpha of `colour`, which the half-transparent paste depends on.
    QImage img(width, height, QImage::Format_ARGB32);
    img.fill(colour);
    return img;
}

// Each test gets a fresh temporary folder, removed with the fixture; path() names a file inside
// it.
class ImgXTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(ImgXTest, TourFileRoundTripsThroughScrambleWhateverItsExtension) {
    const QImage original = detailed(123, 45);
    ImgX img;
    img.LoadPicture(original);
    // The large mean difference shows the scramble moves pixels about, not just slightly altering
    // them.
    img.Scramble(kTourPhrase);
    // The scrambled picture shows nothing of the panorama.
    EXPECT_GT(testsupport::meanDifference(img.Picture(), original), 40.0);
    img.SaveFile(path("tour.360"), ImgX::FormatTour, 24);
    // After the rename only the content can tell ImageSize and LoadFile that this is a tour file.
    ASSERT_TRUE(QFile::rename(path("tour.360"), path("tour.ecw")));

    EXPECT_EQ(ImgX::ImageSize(path("tour.ecw")), original.size());
    ImgX back;
    back.LoadFile(path("tour.ecw"));
    back.Unscramble(kTourPhrase);
    // The round trip is exact, not merely close; RGB32 on both sides makes a differing storage
    // format not count.
    EXPECT_EQ(back.Picture().convertToFormat(QImage::Format_RGB32),
              original.convertToFormat(QImage::Format_RGB32));
    // FileName reports the path the picture was loaded from, here the renamed one.
    EXPECT_EQ(back.FileName(), path("tour.ecw"));

    ImgX wrong;
    wrong.LoadFile(path("tour.ecw"));
    wrong.Unscramble(QStringLiteral("Rc360-Tour/Key#2025"));
    EXPECT_GT(testsupport::meanDifference(wrong.Picture(), original), 40.0);
}

TEST_F(ImgXTest, DamagedTourFilesGiveClearErrors) {
    ImgX img;
    img.LoadPicture(detailed(40, 30));
    // The same bytes SaveFile would write, taken in memory so each case can damage a copy.
    const QByteArray whole = img.SaveToBytes(ImgX::FormatTour);
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    QByteArray hugeSize = whole;
    hugeSize[12] = char(0x7F); // width far beyond any panorama
    QByteArray flipped = whole;
    // XOR with 0x55 always changes the byte, and the length stays the same, so only the content
    // check can catch it.
    flipped[whole.size() - 3] = char(flipped[whole.size() - 3] ^ 0x55);
    const Case cases[] = {
        {"truncated", whole.left(whole.size() - 10)},
        {"header only", whole.left(20)},
        {"huge size", hugeSize},
        {"damaged data", flipped},
    };
    for (const Case& c : cases) {
        QFile f(path(QStringLiteral("bad.360")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        ImgX target;
        // Each case must throw. If one loads instead, ADD_FAILURE records it and the loop still
        // checks the rest.
        try {
            target.LoadFile(f.fileName());
            ADD_FAILURE() << c.name << " loaded";
        } catch (const platform::Error& e) {
            EXPECT_EQ(e.source(), QStringLiteral("ImgX")) << c.name;
            EXPECT_TRUE(e.description().contains(QStringLiteral("not a readable tour image")))
                << c.name << ": " << e.description().toStdString();
        }
        // A fresh target that is still empty shows that no half-read picture is kept after the
        // error.
        EXPECT_TRUE(target.IsEmpty()) << c.name;
    }
}

TEST_F(ImgXTest, HeaderSizeEqualsDecodedSize) {
    const QString jpeg = testsupport::writeJpeg(path("p.jpg"), detailed(321, 123));
    QImageWriter png(path("p.png"), "png");
    ASSERT_TRUE(png.write(detailed(77, 99)));
    // A JPEG under another name is still read by its content.
    ASSERT_TRUE(QFile::copy(jpeg, path("demo.ecw")));
    // ImageSize is static and must agree with the decoded size for a JPEG, a PNG and a JPEG under
    // a foreign extension.
    for (const QString& file : {jpeg, path("p.png"), path("demo.ecw")}) {
        ImgX img;
        img.LoadFile(file);
        EXPECT_EQ(ImgX::ImageSize(file), QSize(img.Width(), img.Height())) << file.toStdString();
    }
}

TEST_F(ImgXTest, GreyProgressiveAndCmykJpegsLoad) {
    const QImage colour = testsupport::quadrants(64, 48);
    // Converting to Grayscale8 makes writeJpeg store a one-component JPEG.
    testsupport::writeJpeg(path("grey.jpg"), colour.convertToFormat(QImage::Format_Grayscale8));
    QImageWriter progressive(path("progressive.jpg"), "jpeg");
    progressive.setProgressiveScanWrite(true);
    ASSERT_TRUE(progressive.write(colour));
    // Both decode as Qt's own reader decodes them, and bounded as that picture resized.
    for (const QString& file : {path("grey.jpg"), path("progressive.jpg")}) {
        // Qt's own decoder is the reference.
        const QImage qt = QImage(file).convertToFormat(QImage::Format_RGB32);
        // A bound of 0 loads at full size, and 32 must give the 64 x 48 picture shrunk to 32 x 24.
        // The bounded tolerance is wider because two resamplers never agree exactly.
        for (int bound : {0, 32}) {
            ImgX img;
            img.LoadFile(file, bound);
            const QImage want =
                bound ? qt.scaled(32, 24, Qt::IgnoreAspectRatio, Qt::SmoothTransformation) : qt;
            EXPECT_FALSE(img.HasAlpha());
            EXPECT_LT(testsupport::meanDifference(img.Picture(), want), bound ? 2.0 : 0.5)
                << file.toStdString() << " bound " << bound;
        }
    }
    // A CMYK photo, as some scanners and print workflows write them: left red, right blue.
    ImgX cmyk;
    // The thresholds are loose because CMYK-to-RGB conversion varies between decoders; only which
    // side is red and which blue is checked.
    cmyk.LoadFile(QStringLiteral(ROAMCRAFT_TEST_DATA_DIR "/cmyk-red-blue.jpg"));
    ASSERT_EQ(QSize(cmyk.Width(), cmyk.Height()), QSize(64, 48));
    const QRgb left = cmyk.Picture().pixel(10, 20), right = cmyk.Picture().pixel(50, 20);
    EXPECT_GT(qRed(left), 150);
    EXPECT_LT(qBlue(left), 90);
    EXPECT_GT(qBlue(right), 150);
    EXPECT_LT(qRed(right), 90);
}

TEST_F(ImgXTest, BrokenFilesGiveClearErrorsAndLeaveThePicture) {
    const QString good = testsupport::writeJpeg(path("good.jpg"), detailed(400, 300));
    QFile in(good);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    struct Case {
        const char* name;
        QByteArray content;
        const char* says;
    };
    std::vector<Case> cases = {
        {"truncated.jpg", bytes.left(bytes.size() / 2), "is incomplete"},
        {"text.jpg", "This is a text file, not a photo.\n", "not a readable picture"},
        {"empty.jpg", QByteArray(), "is empty"},
        {"header-only.jpg", bytes.left(40), "not a readable"},
    };
    // Damage that libjpeg only warns about, filling the rest with grey.
    for (const testsupport::DamagedJpeg& d : testsupport::damagedJpegs())
        cases.push_back({d.name, d.bytes, d.says});
    for (const Case& c : cases) {
        QFile f(path(QString::fromLatin1(c.name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.content);
        f.close();
        ImgX img;
        // A known picture before the failed loads, so the test can see that it survives them.
        img.Blank(5, 5, 0x0000FF);
        // The unbounded and the bounded load paths must both fail with the same message.
        for (int bound : {0, 100}) {
            try {
                img.LoadFile(f.fileName(), bound);
                ADD_FAILURE() << c.name << " loaded";
            } catch (const platform::Error& e) {
                EXPECT_EQ(e.source(), QStringLiteral("ImgX"));
                EXPECT_TRUE(e.description().contains(QLatin1String(c.says)))
                    << c.name << ": " << e.description().toStdString();
                // The description names the file, so a user can tell which photo failed.
                EXPECT_TRUE(e.description().contains(f.fileName()));
            }
        }
        // After both failures the old 5 x 5 picture is intact, and FileName stays empty because no
        // load succeeded.
        EXPECT_EQ(img.Width(), 5) << c.name;
        EXPECT_EQ(pixel(img, 2, 2), 0xFF0000u) << c.name;
        EXPECT_TRUE(img.FileName().isEmpty());
    }
    // A file that lacks only its end marker holds the whole picture, and loads.
    QFile noEnd(path("no-end-marker.jpg"));
    ASSERT_TRUE(noEnd.open(QIODevice::WriteOnly));
    // Dropping the last two bytes removes only the end marker, and the decoded picture must still
    // equal the full file's, pixel for pixel.
    noEnd.write(bytes.left(bytes.size() - 2));
    noEnd.close();
    ImgX whole, cut;
    whole.LoadFile(good);
    cut.LoadFile(noEnd.fileName());
    EXPECT_EQ(cut.Picture(), whole.Picture());

    // Only plain files are read: a device or a folder named as a photo gives an error at once.
    for (const QString& notAFile : {QStringLiteral("/dev/null"), dir.path()}) {
        ImgX img;
        // The static ImageSize and LoadFile must refuse a non-file with the same message.
        for (const auto& read : std::initializer_list<std::function<void()>>{
                 [&] { img.LoadFile(notAFile); }, [&] { ImgX::ImageSize(notAFile); }}) {
            try {
                read();
                ADD_FAILURE() << notAFile.toStdString() << " was read";
            } catch (const platform::Error& e) {
                EXPECT_EQ(e.description(), notAFile + QStringLiteral(" is not a picture file"));
            }
        }
    }

    // Besides non-files, ImageSize must also throw on a file it cannot read and on one that does
    // not exist.
    EXPECT_THROW(ImgX::ImageSize(path("text.jpg")), platform::Error);
    EXPECT_THROW(ImgX::ImageSize(path("missing.jpg")), platform::Error);
    ImgX img;
    EXPECT_THROW(img.LoadFile(path("missing.jpg")), platform::Error);
}

TEST_F(ImgXTest, AProgressiveFileClaimingAHugePictureIsRefusedBeforeItIsDecoded) {
    // A few hundred bytes whose header claims 16000 x 16000 pixels with full-resolution colour:
    // small enough to decode bounded, but a progressive decoder would first take 1.5 GB for
    // the whole picture's coefficients.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    ASSERT_TRUE(writer.write(detailed(64, 48)));
    QByteArray bytes = buffer.data();
    // By the JPEG standard 0xFF 0xC2 starts the progressive frame header. From there, height is at
    // +5 and width at +7 as big-endian pairs, the component count at +9, and each component's
    // sampling byte at +11 + 3c.
    const qsizetype sof = bytes.indexOf("\xFF\xC2");
    ASSERT_GT(sof, 0);
    const uchar side[2] = {0x3E, 0x80}; // 16000
    for (int i = 0; i < 2; ++i) {
        bytes[sof + 5 + i] = char(side[i]);
        bytes[sof + 7 + i] = char(side[i]);
    }
    const int components = uchar(bytes[sof + 9]);
    for (int c = 0; c < components; ++c)
        bytes[sof + 11 + 3 * c] = char(0x11);
    QFile f(path("huge.jpg"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Cutting the last 20 bytes also makes the file incomplete. The expected message is about the
    // size, so the size check must come before decoding starts.
    f.write(bytes.left(bytes.size() - 20));
    f.close();

    ImgX img;
    try {
        img.LoadFile(f.fileName(), 1024);
        ADD_FAILURE() << "loaded";
    } catch (const platform::Error& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("16000x16000 pixels are more than")))
            << e.description().toStdString();
    }
    // The refusal leaves a fresh ImgX empty.
    EXPECT_TRUE(img.IsEmpty());
}

TEST_F(ImgXTest, BoundedLoadMatchesFullDecodeThenResize) {
    // Large enough that the decoder shrinks in the DCT (to 3/8 here) before the resize.
    const QImage photo = photoLike(1800, 1200);
    // Quality 92 keeps compression artefacts small enough for the 1.5 tolerance below.
    testsupport::writeJpeg(path("baseline.jpg"), photo, 92);
    testsupport::writeJpeg(path("grey.jpg"), photo.convertToFormat(QImage::Format_Grayscale8), 92);
    QImageWriter progressive(path("progressive.jpg"), "jpeg");
    progressive.setQuality(92);
    progressive.setProgressiveScanWrite(true);
    ASSERT_TRUE(progressive.write(photo));
    for (const char* name : {"baseline.jpg", "grey.jpg", "progressive.jpg"}) {
        const QString file = path(QLatin1String(name));
        ImgX full;
        full.LoadFile(file);
        // With one argument, Resize sets the width and derives the height: 1800 x 1200 becomes 600
        // x 400.
        full.Resize(600);
        ImgX bounded;
        bounded.LoadFile(file, 600);
        EXPECT_EQ(QSize(bounded.Width(), bounded.Height()), QSize(600, 400)) << name;
        EXPECT_LT(testsupport::meanDifference(bounded.Picture(), full.Picture()), 1.5) << name;
        // A bounded load records the file name just as a full load does.
        EXPECT_EQ(bounded.FileName(), file);
    }

    // A picture no wider than the bound keeps its size.
    ImgX small;
    // A bound equal to the width does not shrink the picture.
    small.LoadFile(path("baseline.jpg"), 1800);
    EXPECT_EQ(QSize(small.Width(), small.Height()), QSize(1800, 1200));
}

TEST_F(ImgXTest, ResizeFollowsTheAspectRatio) {
    ImgX img;
    img.Blank(3000, 2001, 0xFFFFFF);
    img.Resize(1024);
    // The height follows the aspect ratio: 2001 * 1024 / 3000 = 683.008, giving 683.
    EXPECT_EQ(QSize(img.Width(), img.Height()), QSize(1024, 683));
    // With two arguments both sides are set and the aspect ratio is ignored.
    img.Resize(50, 20);
    EXPECT_EQ(QSize(img.Width(), img.Height()), QSize(50, 20));
    EXPECT_THROW(img.Resize(0), platform::Error);
}

TEST_F(ImgXTest, CropKeepsTheRectangleAndRefusesOneOutside) {
    ImgX img;
    img.LoadPicture(testsupport::quadrants(10, 8));
    const QImage before = img.Picture();
    // Each rectangle leaves the 10 x 8 picture or is empty. It may start left of it, end at x 11
    // or y 9, have zero width, be one row too tall, or start just past the corner.
    const QRect outside[] = {{-1, 0, 3, 3}, {8, 0, 3, 3},  {0, 6, 3, 3},
                             {0, 0, 0, 3},  {0, 0, 10, 9}, {10, 8, 1, 1}};
    for (const QRect& r : outside) {
        EXPECT_THROW(img.Crop(r.x(), r.y(), r.width(), r.height()), platform::Error)
            << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
        // A refused crop leaves the picture unchanged.
        EXPECT_EQ(img.Picture(), before);
    }
    // 5 + 5 = 10 and 4 + 4 = 8: a rectangle touching the edges is accepted.
    img.Crop(5, 4, 5, 4); // the bottom-right quadrant, exactly to the edges
    EXPECT_EQ(QSize(img.Width(), img.Height()), QSize(5, 4));
    EXPECT_EQ(pixel(img, 0, 0), before.pixel(9, 7) & 0xFFFFFFu);
}

TEST_F(ImgXTest, PlusNinetyTurnsLeftAndMinusNinetyRight) {
    // Corners: top-left red, top-right green, bottom-left blue, bottom-right yellow.
    const QImage q = testsupport::quadrants(6, 4);
    const QRgb red = q.pixel(0, 0) & 0xFFFFFFu, green = q.pixel(5, 0) & 0xFFFFFFu,
               blue = q.pixel(0, 3) & 0xFFFFFFu;
    ImgX img;
    img.LoadPicture(q);
    // +90 turns counterclockwise: 6 x 4 becomes 4 x 6 and the top-left red ends bottom-left.
    img.Rotate(90);
    EXPECT_EQ(QSize(img.Width(), img.Height()), QSize(4, 6));
    EXPECT_EQ(pixel(img, 0, 0), green); // the right edge is now the top
    EXPECT_EQ(pixel(img, 0, 5), red);
    // Two -90 turns leave a net clockwise quarter turn from the original, so red moves to the
    // top-right.
    img.Rotate(-90);
    img.Rotate(-90);
    EXPECT_EQ(pixel(img, 0, 0), blue); // the left edge is now the top
    EXPECT_EQ(pixel(img, 3, 0), red);
    // The turns sum to zero and the pixels are restored exactly, so rotation loses nothing.
    img.Rotate(90);
    EXPECT_EQ(img.Picture().convertToFormat(QImage::Format_RGB32),
              q.convertToFormat(QImage::Format_RGB32));
    // Only multiples of a quarter turn are accepted.
    EXPECT_THROW(img.Rotate(45), platform::Error);
}

TEST_F(ImgXTest, VerticalShearMovesColumnsByTheirShareAndFills) {
    // Each row its own grey level, so the shift of every column can be read off.
    QImage rows(8, 10, QImage::Format_RGB32);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 8; ++x)
            rows.setPixel(x, y, qRgb(y * 10, y * 10, y * 10));
    ImgX img;
    img.LoadPicture(rows);
    img.ShearVertical(4, 0x0000FF);
    EXPECT_EQ(QSize(img.Width(), img.Height()), QSize(8, 10));
    for (int x = 0; x < 8; ++x) {
        // std::lround rounds halves away from zero. Column 5 moves round(2.5) = 3, so its row 7
        // would show row 10, which lies past the bottom, and gets the fill.
        const int d = int(std::lround(4.0 * x / 8)); // column x moves up by 4 * x / 8
        for (int y = 0; y < 10; ++y) {
            const QRgb want =
                y + d < 10 ? qRgb((y + d) * 10, (y + d) * 10, (y + d) * 10) : qRgb(255, 0, 0);
            EXPECT_EQ(pixel(img, x, y), want & 0xFFFFFFu) << x << "," << y;
        }
    }
    img.LoadPicture(rows);
    // A negative amount moves columns down. Column 7 moves by 4, so row 4 shows row 0 (black) and
    // the rows above it are filled.
    img.ShearVertical(-4, 0xFFFFFF);
    EXPECT_EQ(pixel(img, 7, 0), 0xFFFFFFu); // moved down: the top is filled
    EXPECT_EQ(pixel(img, 7, 4), qRgb(0, 0, 0) & 0xFFFFFFu);
}

TEST_F(ImgXTest, PasteBlendsByOwnAlphaOrCopiesAndClips) {
    ImgX canvas, half;
    half.LoadPicture(solid(4, 4, qRgba(255, 0, 0, 128)));

    canvas.Blank(6, 6, 0xFF0000); // blue
    // Pasting at -2, -2 clips the 4 x 4 source to its bottom-right 2 x 2, which lands at the
    // canvas corner. Alpha 128 mixes red 255 * 128 / 255 ≈ 128 with blue 255 * 127 / 255 ≈ 127.
    canvas.Paste(half, -2, -2, ImgX::PasteMode::OwnAlpha);
    const QRgb blended = pixel(canvas, 0, 0);
    EXPECT_NEAR(qRed(blended), 128, 2);
    EXPECT_NEAR(qBlue(blended), 127, 2);
    EXPECT_EQ(pixel(canvas, 2, 2), 0x0000FFu) << "outside the clipped 2 x 2 corner";
    // Blending onto an opaque canvas keeps it without alpha.
    EXPECT_FALSE(canvas.HasAlpha());

    canvas.Blank(6, 6, 0xFF0000);
    // Opaque mode copies the source colour without blending, giving full red at (5, 5); the canvas
    // outside the source stays blue.
    canvas.Paste(half, 4, 4, ImgX::PasteMode::Opaque);
    EXPECT_EQ(pixel(canvas, 5, 5), 0xFF0000u);
    EXPECT_EQ(pixel(canvas, 3, 3), 0x0000FFu);

    // A paste wholly outside the canvas is not an error and changes nothing; an empty source is.
    canvas.Paste(half, 100, 100, ImgX::PasteMode::Opaque); // wholly outside: nothing happens
    EXPECT_EQ(canvas.Width(), 6);
    ImgX empty;
    EXPECT_THROW(canvas.Paste(empty, 0, 0, ImgX::PasteMode::Opaque), platform::Error);
}

TEST_F(ImgXTest, MaskAndKeyColourSetTheAlpha) {
    // The grey mask is stretched over the picture: white opaque, black transparent.
    QImage grey(2, 1, QImage::Format_RGB32);
    grey.setPixel(0, 0, qRgb(255, 255, 255));
    grey.setPixel(1, 0, qRgb(0, 0, 0));
    ImgX mask, strip;
    mask.LoadPicture(grey);
    strip.Blank(40, 3, 0x00FF00);
    // The 2 x 1 mask is stretched over 40 columns, so alpha falls from opaque at the left to
    // transparent at the right, while the colour stays green.
    strip.MaskAlpha(mask);
    ASSERT_TRUE(strip.HasAlpha());
    const QImage masked = strip.Picture().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(masked.pixel(0, 1)), 255);
    EXPECT_EQ(qAlpha(masked.pixel(39, 1)), 0);
    EXPECT_GT(qAlpha(masked.pixel(15, 1)), qAlpha(masked.pixel(25, 1)));
    EXPECT_EQ(masked.pixel(0, 1) & 0xFFFFFFu, qRgb(0, 255, 0) & 0xFFFFFFu);

    ImgX overlay;
    overlay.Blank(4, 2, 0xFFFFFF);
    QImage marked = overlay.Picture();
    marked.setPixel(1, 1, qRgb(255, 0, 0));
    // The marked pixel is set on a QImage and loaded back into the ImgX.
    overlay.LoadPicture(marked);
    // Pixels of the key colour become transparent; the red pixel gets alpha 127 and keeps its
    // colour.
    overlay.KeyColour(0xFFFFFF, 127);
    const QImage keyed = overlay.Picture().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(keyed.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(keyed.pixel(1, 1)), 127);
    EXPECT_EQ(qRed(keyed.pixel(1, 1)), 255);
}

TEST_F(ImgXTest, AdjustmentsStepAndLevelsStretch) {
    ImgX img;
    img.Blank(10, 10, 0x808080);
    img.BrightnessContrast(1, 0);
    const int up = qRed(img.Picture().pixel(0, 0));
    EXPECT_GT(up, 0x80);
    // One step down after one step up returns exactly to 0x80, so brightness steps are symmetric.
    img.BrightnessContrast(-1, 0);
    EXPECT_EQ(qRed(img.Picture().pixel(0, 0)), 0x80);
    img.BrightnessContrast(-2, 0);
    // The value after two steps down must fall below mid grey by more than one step raised it.
    EXPECT_LT(qRed(img.Picture().pixel(0, 0)), 0x80 - (up - 0x80));

    // Contrast moves levels away from mid grey; automatic levels stretch a dull picture.
    QImage dull(100, 1, QImage::Format_RGB32);
    for (int x = 0; x < 100; ++x)
        dull.setPixel(x, 0, qRgb(100 + x / 2, 100 + x / 2, 100 + x / 2));
    img.LoadPicture(dull);
    img.BrightnessContrast(0, 1);
    EXPECT_LT(qRed(img.Picture().pixel(0, 0)), 100);
    EXPECT_GT(qRed(img.Picture().pixel(99, 0)), 149);
    img.LoadPicture(dull);
    // AutoLevels maps the darkest level to about 8 and the brightest to about 248.
    img.AutoLevels(8, 248);
    EXPECT_NEAR(qRed(img.Picture().pixel(0, 0)), 8, 3);
    EXPECT_NEAR(qRed(img.Picture().pixel(99, 0)), 248, 3);
}

TEST_F(ImgXTest, ImageListKeepsTheCurrentEntry) {
    ImgX a, b, c, list;
    a.Blank(1, 1, 0x0000FF);
    b.Blank(2, 2, 0x00FF00);
    c.Blank(3, 3, 0xFF0000);
    // ListAdd returns the new entry's index, and the first entry becomes the current one.
    EXPECT_EQ(list.ListAdd(a), 0);
    EXPECT_EQ(list.ListCurrent(), 0);
    EXPECT_EQ(list.ListAdd(b), 1);
    EXPECT_EQ(list.ListAdd(c), 2);
    list.ListItem(1);
    EXPECT_EQ(list.Width(), 2);
    // Only the current entry, b, is rotated; entry 0 keeps its 1 x 1 size.
    list.Rotate(90); // works on entry 1 only
    list.ListItem(0);
    EXPECT_EQ(list.Width(), 1);

    // Restore: the fresh picture goes in at the place of the entry it replaces.
    list.ListItem(1);
    // Inserting at 1 moves the rotated b to 2, and the current index follows it. The list is now
    // a, fresh b, rotated b, c.
    EXPECT_EQ(list.ListAdd(b, 1), 1);
    EXPECT_EQ(list.ListCurrent(), 2) << "the current entry is still the same picture";
    // Removing entry 2 leaves three entries; index 2 is now c, which becomes the current picture
    // (width 3).
    list.ListRemove(2);
    EXPECT_EQ(list.ListCount(), 3);
    EXPECT_EQ(list.ListCurrent(), 2);
    EXPECT_EQ(list.Width(), 3);
    list.ListItem(1);
    EXPECT_EQ(pixel(list, 0, 0), 0x00FF00u);
    // Index 3 is past the end of a three-entry list, and inserting at 5 is past the end too.
    EXPECT_THROW(list.ListItem(3), platform::Error);
    EXPECT_THROW(list.ListAdd(a, 5), platform::Error);

    // A copy is independent of its source.
    ImgX copy;
    copy.Copy(list);
    copy.Blank(9, 9, 0);
    // Changing the copy leaves the source's current entry, the 2 x 2 b, as it was.
    EXPECT_EQ(list.Width(), 2);
}

TEST_F(ImgXTest, JpegCopiesFollowTheQualityOption) {
    ImgX img;
    img.LoadPicture(detailed(300, 200));
    img.SetOption(ImgX::OptionJpegQuality, 100);
    const QByteArray best = img.SaveToBytes(ImgX::FormatJpeg);
    img.SetOption(ImgX::OptionJpegQuality, 80);
    EXPECT_EQ(img.Option(ImgX::OptionJpegQuality), 80);
    const QByteArray smaller = img.SaveToBytes(ImgX::FormatJpeg);
    // A lower quality option gives a smaller file.
    EXPECT_LT(smaller.size(), best.size());
    // A whole JPEG file, that reads back close to the picture.
    ASSERT_TRUE(best.startsWith("\xFF\xD8") && best.endsWith("\xFF\xD9"));
    QImage back;
    ASSERT_TRUE(back.loadFromData(best, "jpeg"));
    EXPECT_LT(testsupport::meanDifference(back, img.Picture()), 2.0);

    img.SaveFile(path("copy.jpg"), ImgX::FormatJpeg, 24);
    EXPECT_EQ(ImgX::ImageSize(path("copy.jpg")), QSize(300, 200));
    EXPECT_THROW(img.SaveFile(path("copy.jpg"), ImgX::FormatJpeg, 8), platform::Error);
    // A file in a folder that does not exist cannot be saved.
    EXPECT_THROW(img.SaveFile(path("no/such/folder/copy.jpg"), ImgX::FormatJpeg), platform::Error);
    // A quality of 0 is out of range, and an unknown option number is refused.
    EXPECT_THROW(img.SetOption(ImgX::OptionJpegQuality, 0), platform::Error);
    EXPECT_THROW(img.SetOption(99, 1), platform::Error);
}

TEST_F(ImgXTest, TextIsMeasuredAndDrawnInTheFontColour) {
    ImgX img;
    img.Blank(400, 100, 0xFFFFFF);
    // 0x0000FF in ImgX byte order draws as red in QRgb.
    img.SetFont(0x0000FF, QStringLiteral("Verdana"), 24, ImgX::StyleBold);
    const QSize size = img.MeasureText(QStringLiteral("P r e v i e w"));
    EXPECT_GT(size.width(), 50);
    EXPECT_GT(size.height(), 20);
    img.DrawText(QStringLiteral("P r e v i e w"), 10, 10);
    int red = 0;
    const QImage out = img.Picture();
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            if ((out.pixel(x, y) & 0xFFFFFFu) == 0xFF0000u) {
                ++red;
                EXPECT_GE(x, 10);
                EXPECT_LT(x, 10 + size.width() + 2);
            }
    EXPECT_GT(red, 20);
}

TEST_F(ImgXTest, ProgressIsReportedOnlyWhenAskedAndCanCancel) {
    const QString file = testsupport::writeJpeg(path("p.jpg"), detailed(600, 400));
    ImgX img;
    std::vector<int> seen;
    bool cancel = false;
    // The handler records each percentage and sets `stop` from `cancel`, so the test can switch
    // cancelling on later.
    img.SetProgressHandler([&](int percent, const QString& what, bool& stop) {
        EXPECT_FALSE(what.isEmpty());
        seen.push_back(percent);
        stop = cancel;
    });
    img.LoadFile(file);
    // With a handler set but progress events off, nothing is reported.
    EXPECT_TRUE(seen.empty());

    // With the option on, even a rotation reports from 0 to 100.
    img.SetOption(ImgX::OptionProgressEvents, 1);
    img.Rotate(90);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), 100);

    seen.clear();
    img.LoadFile(file);
    EXPECT_GT(seen.size(), 3u) << "loading reports as it decodes";

    cancel = true;
    ImgX other;
    other.Blank(2, 2, 0);
    img.LoadPicture(other.Picture());
    // A handler that sets stop cancels the load with an error, and the previous 2 x 2 picture
    // stays.
    EXPECT_THROW(img.LoadFile(file), platform::Error);
    EXPECT_EQ(img.Width(), 2);
}
