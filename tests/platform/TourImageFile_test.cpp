/*
 * Tests the tour image reader and writer and the bounded inflater beneath them. Helpers build
 * files by hand so the header, the declared raw length and the zlib stream can each be made to
 * disagree. Each refused file must raise Unreadable with the expected phrase in its reason.
 * BoundedInflate is also driven directly with 1000-byte pieces, to show it never yields more than
 * the declared length.
 */
#include "platform/BoundedInflate.h"
#include "platform/TourImageFile.h"
#include "support/Photos.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace TourImageFile = platform::TourImageFile;
namespace BoundedInflate = platform::BoundedInflate;

namespace {

// A zlib stream of `bytes`, without qCompress's length in front.
QByteArray zlibStream(const QByteArray& bytes, int level = 9) {
    // qCompress puts the uncompressed length in four bytes before the zlib data; dropping them
    // leaves the bare stream the tour format stores after its own length field.
    return qCompress(bytes, level).mid(4);
}

// A tour file as a writer of any intent would make it: the header declares width x height and
// the raw length `declaredRaw`, and `stream` follows as the pixel data.
QByteArray tourFile(quint32 width, quint32 height, quint32 declaredRaw, const QByteArray& stream,
                    quint32 version = 1) {
    // Zeroed first so that fields not set below stay zero; the 4 extra bytes hold the declared raw
    // length.
    QByteArray file(TourImageFile::kHeaderSize + 4, '\0');
    file.replace(0, 8, QByteArray("PRCTOUR\x1A", 8));
    qToBigEndian<quint32>(version, file.data() + 8);
    qToBigEndian<quint32>(width, file.data() + 12);
    qToBigEndian<quint32>(height, file.data() + 16);
    // The payload length also counts the 4-byte raw-length field, so a file cut or extended
    // afterwards disagrees with it.
    qToBigEndian<quint64>(quint64(stream.size()) + 4, file.data() + 24);
    qToBigEndian<quint32>(declaredRaw, file.data() + TourImageFile::kHeaderSize);
    return file + stream;
}

// Three bytes per pixel, so 16 x 16 gives the 768 bytes the crafted cases declare; qsizetype keeps
// the product out of int overflow.
QByteArray pixels(int width, int height) {
    QByteArray raw(qsizetype(width) * height * 3, '\0');
    for (qsizetype i = 0; i < raw.size(); ++i)
        raw[i] = char(i * 7 % 251);
    return raw;
}

} // namespace

TEST(TourImageFile, PicturesRoundTripUpToTheLargestTour) {
    QImage solid(1500, 400, QImage::Format_RGB32);
    solid.fill(qRgb(0, 128, 128)); // inflates about as far as deflate goes
    for (const QImage& picture : {testsupport::quadrants(123, 45), solid}) {
        const QByteArray file = TourImageFile::encode(picture);
        EXPECT_EQ(TourImageFile::readSize(file.left(TourImageFile::kHeaderSize), "t"),
                  picture.size());
        EXPECT_EQ(TourImageFile::decode(file, "t"), picture.convertToFormat(QImage::Format_RGB32));
    }
    // The bound itself is a size the reader takes.
    const qint64 side = 1 << 13;
    // kMaxPixels / 8192 columns by 8192 rows never exceeds kMaxPixels. It equals it when 8192
    // divides it. Only the header is kept, since readSize needs nothing more.
    const QByteArray largest =
        tourFile(quint32(TourImageFile::kMaxPixels / side), quint32(side), 0, {})
            .left(TourImageFile::kHeaderSize);
    EXPECT_EQ(TourImageFile::readSize(largest, "t").width(), TourImageFile::kMaxPixels / side);
}

TEST(TourImageFile, CraftedFilesAreRefusedWithTheirReason) {
    const QByteArray raw = pixels(16, 16);
    const QByteArray good = zlibStream(raw);
    QByteArray corrupt = good;
    // Keeps the two-byte zlib header but spoils the deflate data behind it, so the stream fails
    // inside rather than at its start.
    corrupt.replace(2, 8, QByteArray(8, '\xFF'));
    // extra has four bytes past the length its header records; cut loses five, so the header's
    // length reaches past the file's end.
    QByteArray extra = tourFile(16, 16, 768, good);
    extra += "tail";
    QByteArray cut = tourFile(16, 16, 768, good);
    cut.chop(5);

    // 2000000 x 1 is only two million pixels yet is too large, so one side is bounded apart from
    // the pixel count. 4096 x 4096 with a matching raw length passes the size checks and fails
    // only when its small stream runs out. Dropping 2 bytes cuts into the stream's trailing
    // Adler-32 check.
    struct Case {
        const char* what;
        QByteArray file;
        const char* reason;
    } cases[] = {
        {"header cut short", tourFile(16, 16, 768, good).left(20), "damaged (its header is"},
        {"another version", tourFile(16, 16, 768, good, 2), "damaged (version 2"},
        {"no width", tourFile(0, 16, 0, good), "damaged (its size of 0 x 16"},
        {"larger than any tour", tourFile(8192, 8192, 0, good),
         "too large (8192 x 8192 pixels, where a tour holds at most 32 megapixels)"},
        {"wider than any tour", tourFile(2000000, 1, 6000000, good), "too large"},
        {"file cut short", cut, "damaged (its data end early)"},
        {"data past the end", extra, "damaged (it has data past its end)"},
        {"raw length not the size", tourFile(16, 16, 700, good), "do not match its size"},
        {"stream of fewer pixels", tourFile(16, 16, 768, zlibStream(raw.left(500))),
         "pixel data end early"},
        {"stream cut short", tourFile(16, 16, 768, good.left(good.size() - 12)),
         "pixel data end early"},
        {"stream without its check", tourFile(16, 16, 768, good.left(good.size() - 2)),
         "pixel data end early"},
        {"a bomb", tourFile(16, 16, 768, zlibStream(QByteArray(8 << 20, '\0'))),
         "pixel data run past its size"},
        {"too short for its size", tourFile(4096, 4096, 4096 * 4096 * 3, good),
         "pixel data end early"},
        {"not zlib", tourFile(16, 16, 768, corrupt), "pixel data are corrupt"},
    };
    for (const Case& c : cases) {
        try {
            TourImageFile::decode(c.file, "/p/Lounge.ecw");
            ADD_FAILURE() << c.what << ": read";
        } catch (const TourImageFile::Unreadable& e) {
            EXPECT_TRUE(e.reason().contains(QLatin1String(c.reason)))
                << c.what << ": " << e.reason().toStdString();
            // The description is the path, a fixed phrase and the reason, so only the reason
            // varies between cases.
            EXPECT_EQ(e.description(), "/p/Lounge.ecw is not a readable tour image: " + e.reason());
            EXPECT_EQ(e.source(), "ImgX");
        }
    }
}

TEST(TourImageFile, NothingLargerThanAnyTourIsWritten) {
    // The second shape has one row only, so refusing it shows the writer bounds width apart from
    // the pixel count.
    for (const QSize size : {QSize(8193, 4096), QSize(65535 * 16 + 1, 1)}) {
        const QImage huge(size, QImage::Format_RGB32); // never filled: only its size counts
        // A null image would leave encode no size to refuse, so the test stops if allocation
        // failed.
        ASSERT_FALSE(huge.isNull());
        try {
            TourImageFile::encode(huge);
            ADD_FAILURE() << size.width() << " written";
        } catch (const platform::Error& e) {
            EXPECT_TRUE(e.description().contains("too large to keep as a tour"))
                << e.description().toStdString();
        }
    }
}

TEST(BoundedInflate, StopsAtTheDeclaredSize) {
    const QByteArray bytes = pixels(100, 25); // 7500 bytes
    const QByteArray zeros(16 << 20, '\0');   // 16 MB in a stream of about 16 KB
    // Bytes after a complete stream still give Whole. Declaring one byte less than the content
    // gives RunsOver, with exactly the declared count produced.
    struct Case {
        const char* what;
        QByteArray stream;
        const QByteArray& content; // what the stream inflates to
        qint64 declared;
        BoundedInflate::Outcome outcome;
        // -1 leaves the count unchecked, for a cut stream whose yield the case does not fix.
        qint64 produced;
    } cases[] = {
        {"whole", zlibStream(bytes), bytes, 7500, BoundedInflate::Outcome::Whole, 7500},
        {"bytes after the stream", zlibStream(bytes) + "tail", bytes, 7500,
         BoundedInflate::Outcome::Whole, 7500},
        {"nothing declared or held", QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8), bytes, 0,
         BoundedInflate::Outcome::Whole, 0},
        {"ends short", zlibStream(bytes.left(4321)), bytes, 7500,
         BoundedInflate::Outcome::EndsShort, 4321},
        {"data cut", zlibStream(bytes).left(200), bytes, 7500, BoundedInflate::Outcome::EndsShort,
         -1},
        // Inflating makes the declared 4096 bytes of the bomb and stops there.
        {"bomb", zlibStream(zeros), zeros, 4096, BoundedInflate::Outcome::RunsOver, 4096},
        {"one byte over", zlibStream(bytes), bytes, 7499, BoundedInflate::Outcome::RunsOver, 7499},
        {"not zlib", QByteArray("not a zlib stream at all"), bytes, 7500,
         BoundedInflate::Outcome::Corrupt, 0},
    };
    for (const Case& c : cases) {
        QByteArray received;
        qsizetype largestPiece = 0;
        const BoundedInflate::Result r = BoundedInflate::inflate(
            c.stream, c.declared, 1000, [&](const uchar* piece, qsizetype size) {
                received.append(reinterpret_cast<const char*>(piece), size);
                largestPiece = std::max(largestPiece, size);
            });
        EXPECT_EQ(r.outcome, c.outcome) << c.what;
        if (c.produced >= 0) {
            EXPECT_EQ(r.produced, c.produced) << c.what;
        }
        // Whatever the outcome, the output never passes the declared size and is always a prefix
        // of the true content.
        EXPECT_LE(r.produced, c.declared) << c.what;
        EXPECT_EQ(received, c.content.left(r.produced)) << c.what;
        EXPECT_LE(largestPiece, 1000) << c.what;
    }
}
