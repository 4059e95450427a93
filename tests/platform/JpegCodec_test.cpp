/*
 * Checks JpegCodec's limit on progressive scans. A photo with exactly kMaxScans scans decodes like
 * Qt's own reader, while one more is refused as PictureError TooManyScans, whether decoded whole
 * or scaled down. The same refusal holds through ImgX::LoadFile when stray bytes follow the file's
 * start. A progress callback that returns false stops the decoder while it is still reading scans.
 */
#include "platform/ImgX.h"
#include "platform/JpegCodec.h"
#include "platform/PictureError.h"
#include "support/DamagedJpegs.h"
#include "support/Photos.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using platform::JpegCodec::kMaxScans;

// The name passed here is the one the error description quotes.
platform::JpegCodec::Decoded decode(const QByteArray& jpeg, int maxWidth = 0,
                                    const platform::JpegCodec::RowProgress& progress = {}) {
    return platform::JpegCodec::decode(jpeg.constData(), jpeg.size(), maxWidth,
                                       QStringLiteral("photo.jpg"), progress);
}

TEST(JpegCodec, APhotoOfMoreScansThanTheCapIsDamagedOneOfAsManyDecodes) {
    const QByteArray atCap = testsupport::progressiveJpeg(kMaxScans);
    // Qt's own decoder gives the reference that the codec's full-size output is compared with.
    const QImage reference = QImage::fromData(atCap, "jpeg").convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(reference.isNull());
    // A maxWidth of 0 asks for full size and 100 asks for a reduced decode; both must hit the same
    // cap.
    for (int maxWidth : {0, 100}) {
        SCOPED_TRACE(maxWidth);
        const platform::JpegCodec::Decoded whole = decode(atCap, maxWidth);
        // fullSize gives the photo's own size even when the picture was decoded smaller.
        EXPECT_EQ(whole.fullSize, QSize(320, 240));
        if (maxWidth == 0) {
            // The reference is compared only at full size, since a reduced decode has a different
            // size.
            EXPECT_LT(testsupport::meanDifference(whole.image, reference), 0.5);
        }

        try {
            decode(testsupport::progressiveJpeg(kMaxScans + 1), maxWidth);
            ADD_FAILURE() << "decoded";
        } catch (const platform::PictureError& e) {
            EXPECT_EQ(e.problem(), platform::PictureProblem::TooManyScans);
            EXPECT_EQ(e.source(), "ImgX");
            EXPECT_EQ(e.description(), "photo.jpg is damaged: it has more than 100 scans");
        }
    }
}

TEST(JpegCodec, AManyScanPhotoWithStrayBytesAfterItsStartIsRefusedToo) {
    // libjpeg and Qt's reader both skip the bytes; Qt's reader would decode every scan.
    const QByteArray many = testsupport::progressiveJpeg(kMaxScans + 1);
    // Two zero bytes go in right after the two-byte start marker, and the rest of the file follows
    // unchanged.
    const QByteArray stray = many.left(2) + QByteArray("\0\0", 2) + many.mid(2);
    QTemporaryDir dir;
    QFile file(dir.filePath("stray.jpg"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(stray) == stray.size());
    file.close();
    platform::ImgX img;
    try {
        img.LoadFile(file.fileName(), 100);
        ADD_FAILURE() << "decoded";
    } catch (const platform::PictureError& e) {
        EXPECT_EQ(e.problem(), platform::PictureProblem::TooManyScans)
            << e.description().toStdString();
    }
}

TEST(JpegCodec, AStopIsHeardWhileAProgressiveFilesScansAreRead) {
    // Before the first row comes out, the decoder asks once a scan whether to go on.
    std::vector<int> asked;
    // After the push, the size is 1, 2 and then 3, so the callback returns true, true and then
    // false.
    const auto stopAtThirdScan = [&](int percent) {
        asked.push_back(percent);
        return asked.size() < 3;
    };
    EXPECT_THROW(decode(testsupport::progressiveJpeg(20), 0, stopAtThirdScan), platform::Error);
    // Exactly three calls show that decoding stopped at the first false; each reports 0 because no
    // row exists yet.
    EXPECT_EQ(asked, (std::vector<int>{0, 0, 0}));
}

} // namespace
