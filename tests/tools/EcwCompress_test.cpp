// The compressor stand-in, run as the program runs it, on mosaic files written here.
#include "platform/Jp2Reader.h"
#include "support/DamagedJpegs.h"
#include "support/Files.h"
#include "support/Photos.h"
#include "support/Tools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// The compressor under test, found through ROAMCRAFT_BIN_DIR, a string literal pasted in front of
// the file name at compile time.
const QString compressor = QStringLiteral(ROAMCRAFT_BIN_DIR "/roamcraft-ecw-compress");

// Whole values print without decimals and others with one, so 10 gives "10" and 11.5 gives "11.5";
// a value with more decimals is rounded to one, so a header can only carry tenths.
QString number(double v) {
    return v == std::floor(v) ? QString::number(v, 'f', 0) : QString::number(v, 'f', 1);
}

// Writes each line as UTF-8 ending in CR LF, truncating any earlier content. The ASSERT_TRUE
// returns from this helper only, so after a failed open the test records the failure and goes on
// with the file unwritten.
void writeText(const QString& path, const QStringList& lines) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (const QString& line : lines)
        f.write(line.toUtf8() + "\r\n");
}

// A raster header as the program writes it.
QString writeErs(const QString& path, const QString& picture, int w, int h, double x, double y) {
    // The header declares an 8-bit, three-band raster of w x h cells whose DataFile is the picture
    // path and whose registration is (x, y), with a region polygon round the whole raster. The
    // path is returned so the call can sit inside the header list given to writeAlg.
    writeText(path, {
                        QStringLiteral("DatasetHeader Begin"),
                        QStringLiteral("Version = \"6.0\""),
                        QStringLiteral("Name = \"%1.ers\"").arg(picture),
                        QStringLiteral("LastUpdated = Tue Oct 24 00:10:24 GMT 2000"),
                        QStringLiteral("DataFile = \"%1\"").arg(picture),
                        QStringLiteral("DataSetType = Translated"),
                        QStringLiteral("DataType = Raster"),
                        QStringLiteral("ByteOrder = LSBFirst"),
                        QStringLiteral("CoordinateSpace Begin"),
                        QStringLiteral("Datum = \"RAW\""),
                        QStringLiteral("Projection = \"RAW\""),
                        QStringLiteral("CoordinateType = RAW"),
                        QStringLiteral("Rotation = 0:0:0.0"),
                        QStringLiteral("CoordinateSpace End"),
                        QStringLiteral("RasterInfo Begin"),
                        QStringLiteral("CellType = Unsigned8BitInteger"),
                        QStringLiteral("NrOfLines = %1").arg(h),
                        QStringLiteral("NrOfCellsPerLine = %1").arg(w),
                        QStringLiteral("RegistrationCoord Begin"),
                        QStringLiteral("MetersX = ") + number(x),
                        QStringLiteral("MetersY = ") + number(y),
                        QStringLiteral("RegistrationCoord End"),
                        QStringLiteral("NrOfBands = 3"),
                        QStringLiteral("RegionInfo Begin"),
                        QStringLiteral("Type    = Polygon"),
                        QStringLiteral("SubRegion   = {"),
                        QStringLiteral("0   0"),
                        QStringLiteral("0 %1").arg(h),
                        QStringLiteral("%1 %2").arg(w).arg(h),
                        QStringLiteral("%1 0").arg(w),
                        QStringLiteral("}"),
                        QStringLiteral("RegionInfo End"),
                        QStringLiteral("RasterInfo End"),
                        QStringLiteral("DatasetHeader End"),
                    });
    return path;
}

// A mosaic algorithm as the program writes it: blue, green and red streams per header.
QString writeAlg(const QString& path, const QStringList& headers, int width, int height) {
    // The output extent runs from (0, 0) to (width, height) over a white background; these are the
    // dimensions the decoded mosaic is later checked against.
    QStringList lines = {
        QStringLiteral("Algorithm Begin"),
        QStringLiteral("Version = \"6.0\""),
        QStringLiteral("BackGroundColourSet = Yes"),
        QStringLiteral("BackGroundColour    = 255,255,255"),
        QStringLiteral("TopLeftCorner Begin"),
        QStringLiteral("MetersX = 0"),
        QStringLiteral("MetersY = 0"),
        QStringLiteral("TopLeftCorner End"),
        QStringLiteral("BottomRightCorner Begin"),
        QStringLiteral("MetersX = %1").arg(width),
        QStringLiteral("MetersY = %1").arg(height),
        QStringLiteral("BottomRightCorner End"),
        QStringLiteral("MosaicType = Overlay"),
        QStringLiteral("Surface Begin"),
        QStringLiteral("ColorMode = RGB"),
    };
    for (const QString& header : headers) {
        // Each header adds three streams, Blue from band 3, Green from band 2 and Red from band 1,
        // so two headers give six streams, in header order.
        for (const auto& [colour, band] :
             {std::pair{"Blue", 3}, std::pair{"Green", 2}, std::pair{"Red", 1}}) {
            lines << QStringLiteral("Stream Begin")
                  << QStringLiteral("Type        = %1").arg(QLatin1String(colour))
                  << QStringLiteral("Dataset = \"%1\"").arg(header)
                  << QStringLiteral("Formula Begin") << QStringLiteral("Formula = \"INPUT1\"")
                  << QStringLiteral("FormulaArg Begin")
                  << QStringLiteral("BandNumber = %1").arg(band) << QStringLiteral("FormulaArg End")
                  << QStringLiteral("Formula End") << QStringLiteral("Stream End");
        }
    }
    // The blocks close in the reverse order of their opening, Surface before Algorithm, since a
    // mismatched End is an error for the parser.
    lines << QStringLiteral("Surface End") << QStringLiteral("Algorithm End");
    writeText(path, lines);
    return path;
}

testsupport::ToolRun compress(const QStringList& arguments) {
    // Runs the compressor with a limit of 120000 ms.
    return testsupport::runTool(compressor, arguments, 120000);
}

// The command line most tests use: RGB output at ratio 25 with "-e internet". Index 6 holds the
// ratio value, which the lossless test replaces.
QStringList systemArguments(const QString& alg, const QString& out) {
    return {alg,
            QStringLiteral("-nowait"),
            QStringLiteral("-o"),
            out,
            QStringLiteral("-rgb"),
            QStringLiteral("-c"),
            QStringLiteral("25"),
            QStringLiteral("-e"),
            QStringLiteral("internet")};
}

// Decodes a JPEG 2000 file with OpenJPEG's own tool; `extra` asks for a level or a region.
QImage decode(const QString& file, const QStringList& extra = {}) {
    // The PNG is written beside the input, and an earlier one is removed first so that a failed
    // decode cannot hand back a stale image. On failure the returned QImage is null, and the
    // callers' size assertions catch it.
    const QString png = file + QStringLiteral(".png");
    QFile::remove(png);
    QProcess p;
    p.start(QStringLiteral("opj_decompress"),
            QStringList{QStringLiteral("-i"), file, QStringLiteral("-o"), png} + extra);
    // EXPECT rather than ASSERT lets the helper still return an image; a decoder that cannot be
    // started fails this check as well.
    EXPECT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QImage(png).convertToFormat(QImage::Format_RGB32);
}

QImage jpeg(const QString& path) {
    // Converted to RGB32 so its pixels compare with the decoded mosaic in one format.
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

QStringList filesIn(const QString& dir) {
    // Hidden files are listed too, so a dot-named temporary output counts; QDir's default sort by
    // name keeps before and after listings comparable with ==.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden);
}

// What the layout of a JPEG 2000 file says, read marker by marker (ISO/IEC 15444-1 annex A).
struct Layout {
    bool boxLengthRight = false; // the codestream box ends at the end of the file
    // Image and tile sizes from the SIZ segment.
    QSize size, tileSize;
    int progression = -1; // 2 = RPCL
    // The COD segment's decomposition levels plus one, so 3 levels give 4 resolutions.
    int resolutions = 0;
    std::vector<std::pair<int, quint32>> tlm; // tile index and length of each tile-part
    // One SOT segment: tile index, part index, number of parts, the tile-part length counted from
    // the SOT marker, and whether a PLT segment follows straight after it.
    struct TilePart {
        int tile, part, parts;
        quint32 length;
        bool plt;
    };
    // In file order.
    std::vector<TilePart> tileParts;
    bool ended = false; // EOC right after the last tile-part
};

Layout readLayout(const QByteArray& file) {
    // Reads n bytes at `at` as a big-endian number, the byte order of every JPEG 2000 field.
    const auto big = [&](qsizetype at, int n) {
        quint32 v = 0;
        for (int i = 0; i < n; ++i)
            v = (v << 8) | quint8(file[at + i]);
        return v;
    };
    Layout l;
    // The four bytes before the "jp2c" box type are the box length; if the type is absent, indexOf
    // gives -1, box becomes -5 and an empty Layout comes back.
    const qsizetype box = file.indexOf("jp2c") - 4;
    if (box < 0)
        return l;
    // Box start plus box length equals the file size only when the codestream box is the last
    // thing in the file and its length is right.
    l.boxLengthRight = box + big(box, 4) == quint32(file.size());
    qsizetype at = box + 10; // past the box header and SOC
    // Main header: every segment is a two-byte marker and a length that counts itself but not the
    // marker, so each step is 2 + length; the loop stops at the first SOT marker.
    while (at + 4 <= file.size() && big(at, 2) != 0xFF90) {
        const quint32 marker = big(at, 2);
        const qsizetype length = big(at + 2, 2);
        if (marker == 0xFF51) {
            // SIZ: after marker, Lsiz and Rsiz come Xsiz at +6 and Ysiz at +10; the two image
            // offsets follow, which puts XTsiz and YTsiz at +22 and +26.
            l.size = QSize(int(big(at + 6, 4)), int(big(at + 10, 4)));
            l.tileSize = QSize(int(big(at + 22, 4)), int(big(at + 26, 4)));
        } else if (marker == 0xFF52) {
            // COD: Scod at +4, then the progression order at +5, layers at +6 and +7, the colour
            // transform at +8 and the decomposition levels at +9.
            l.progression = int(big(at + 5, 1));
            l.resolutions = int(big(at + 9, 1)) + 1;
        } else if (marker == 0xFF55) {
            // TLM: bits 4-5 of Stlm give the bytes of each tile index (0, 1 or 2), and each length
            // is read as four bytes. With ST = 2 an entry is 6 bytes, entries starting at +6 and
            // running to the segment's end.
            const int st = int(big(at + 5, 1) >> 4 & 3);
            for (qsizetype e = at + 6; e < at + 2 + length; e += st + 4)
                l.tlm.emplace_back(int(big(e, st)), big(e + st, 4));
        }
        at += 2 + length;
    }
    while (at + 12 <= file.size() && big(at, 2) == 0xFF90) {
        // Psot at +6 measures the whole tile-part from its SOT marker, so adding it reaches the
        // next SOT; Isot sits at +4, TPsot and TNsot at +10 and +11, and the 12-byte SOT segment
        // ends where a PLT marker would begin.
        const quint32 length = big(at + 6, 4);
        l.tileParts.push_back({int(big(at + 4, 2)), int(big(at + 10, 1)), int(big(at + 11, 1)),
                               length, big(at + 12, 2) == 0xFF58});
        at += length;
    }
    // True only when the two bytes after the last tile-part are EOC and are also the last bytes of
    // the file.
    l.ended = at + 2 == file.size() && big(at, 2) == 0xFFD9;
    return l;
}

// Each test gets its own temporary folder, removed when the test ends; path() names a file inside
// it.
class EcwCompress : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
};

} // namespace

// Three photos on a 2 x 1 grid of 600 x 420 cells make a 1200-wide output with two tiles across,
// and the compressor runs lossless so that every decoded pixel can be checked against the photos
// pasted onto a white canvas.
TEST_F(EcwCompress, PlacesEachPhotoAtItsRegistrationOnTheBackground) {
    // Three photos on a 2 x 1 grid of 600 x 420 cells, so that the output has two tiles across
    // (1200 wide) and the second photo straddles the tile edge at x = 1024. The third lies
    // half outside the output and is clipped. Lossless (-c 1) so every pixel can be checked.
    const QString a = testsupport::writePhoto(dir.path(), QStringLiteral("a.jpg"), 577, 400);
    const QString b = testsupport::writePhoto(dir.path(), QStringLiteral("b.jpg"), 300, 411);
    const QString c = testsupport::writePhoto(dir.path(), QStringLiteral("c.jpg"), 100, 80);
    const QStringList headers = {
        writeErs(path("a.ers"), a, 577, 400, 11.5, 10), // centred with odd margin: column 11
        writeErs(path("b.ers"), b, 300, 411, 750, 4.5),
        writeErs(path("c.ers"), c, 100, 80, 1150, 380),
    };
    const QString alg = writeAlg(path("m.alg"), headers, 1200, 420);
    const QString out = path("out.ecw");
    QStringList args = systemArguments(alg, out);
    // Replaces the "25" that follows -c.
    args[6] = QStringLiteral("1");
    const testsupport::ToolRun run = compress(args);
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // A clean run writes nothing at all to standard error, not even a warning.
    EXPECT_TRUE(run.errors.isEmpty()) << run.errors.toStdString();

    const QImage mosaic = decode(out);
    ASSERT_EQ(mosaic.size(), QSize(1200, 420));
    QImage expected(1200, 420, QImage::Format_RGB32);
    expected.fill(Qt::white);
    const struct {
        QString file;
        QPoint at;
    } placed[] = {{a, {11, 10}}, {b, {750, 4}}, {c, {1150, 380}}};
    // Later photos are painted over earlier ones, and pixels outside the 1200 x 420 frame are
    // dropped: c at (1150, 380) keeps 50 of its 100 columns and 40 of its 80 rows.
    for (const auto& p : placed) {
        const QImage photo = jpeg(p.file);
        for (int y = 0; y < photo.height(); ++y)
            for (int x = 0; x < photo.width(); ++x)
                if (expected.rect().contains(p.at + QPoint(x, y)))
                    expected.setPixel(p.at + QPoint(x, y), photo.pixel(x, y));
    }
    EXPECT_EQ(testsupport::meanDifference(mosaic, expected), 0.0);
    // Column 10 is the last white one left of photo a and column 11 its first; mosaic row 200 is
    // row 190 of the photo, which starts at row 10.
    EXPECT_EQ(mosaic.pixel(10, 200), qRgb(255, 255, 255));
    EXPECT_EQ(mosaic.pixel(11, 200), jpeg(a).pixel(0, 190));

    const QStringList left = filesIn(dir.path());
    // Any name containing ".out.ecw" counts, so a temporary kept under such a name must be gone
    // after a successful run.
    EXPECT_EQ(left.filter(QStringLiteral(".out.ecw")).size(), 0) << "temporary file left";
}

TEST_F(EcwCompress, LossyImageKeepsThePhotosAndDecodesByLevelAndRegion) {
    // A mosaic large enough for six resolution levels; photos of 1024 x 768 in 1049 x 787 cells.
    const int cols = 5, rows = 2, w = 1049, h = 787;
    QStringList headers;
    for (int k = 0; k < cols * rows; ++k) {
        const QString photo =
            testsupport::writePhoto(dir.path(), QStringLiteral("p%1.jpg").arg(k), 1024, 768);
        const int r = k / cols, c = k % cols;
        // Cell margins of 25 and 19 halve to 12.5 and 9.5, so each photo should start at (12, 9)
        // inside its cell, as the checks below assume; the whole mosaic is 5245 x 1574.
        headers << writeErs(path(QStringLiteral("p%1.ers").arg(k)), photo, 1024, 768,
                            (w - 1024) / 2.0 + w * c, (h - 768) / 2.0 + h * r);
    }
    const QString out = path("out.ecw");
    const testsupport::ToolRun run =
        compress(systemArguments(writeAlg(path("m.alg"), headers, w * cols, h * rows), out));
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();

    const QImage mosaic = decode(out);
    ASSERT_EQ(mosaic.size(), QSize(w * cols, h * rows));
    const QImage photo = jpeg(path("p0.jpg"));
    // Every checked cell is compared with p0.jpg, which holds only while writePhoto draws the same
    // picture for the same size; cells (0,0), (3,1) and (4,1) cover the first, one in the lower
    // row and the last.
    for (const QPoint cell : {QPoint(0, 0), QPoint(3, 1), QPoint(4, 1)}) {
        const QPoint at(12 + w * cell.x(), 9 + h * cell.y());
        EXPECT_LT(testsupport::meanDifference(mosaic.copy(QRect(at, photo.size())), photo), 3.0)
            << cell.x() << "," << cell.y();
    }
    // The margins between the cells stay white.
    EXPECT_GT(qGray(mosaic.pixel(w * 2 + 3, h + 300)), 245);
    EXPECT_GT(qGray(mosaic.pixel(w + 500, h - 6)), 245);

    // The viewer's reads: the layout it relies on, the whole picture from the smallest level,
    // and one photo's region at full size.
    const platform::Jp2Reader reader(out);
    EXPECT_EQ(reader.info().size, QSize(w * cols, h * rows));
    EXPECT_EQ(reader.info().tileSize, QSize(1024, 1024));
    // Six levels, numbered 0 to 5: 0 is full size and 5 the smallest.
    EXPECT_EQ(reader.info().levels, 6);
    // Level 5 halves five times, rounding up: 5245 / 32 is 163.9, giving 164, and 1574 / 32 is
    // 49.2, giving 50.
    EXPECT_EQ(reader.decode(5, QRect(QPoint(0, 0), reader.levelSize(5))).size(), QSize(164, 50));
    // Cell (3, 1)'s photo read at full size; its region, from x = 3159 and y = 796, crosses the
    // tile edges at x = 4096 and y = 1024.
    const QImage region = reader.decode(0, QRect(QPoint(12 + 3 * w, 9 + h), photo.size()));
    EXPECT_LT(testsupport::meanDifference(region, photo), 3.0);
}

TEST_F(EcwCompress, BadInputGivesOneLineAndNoOutput) {
    const QString photo = testsupport::writePhoto(dir.path(), QStringLiteral("p.jpg"), 64, 48);
    const QString good =
        writeAlg(path("good.alg"), {writeErs(path("p.ers"), photo, 64, 48, 0, 0)}, 64, 48);
    const QString missingPicture = writeAlg(
        path("missing.alg"), {writeErs(path("gone.ers"), path("gone.jpg"), 64, 48, 0, 0)}, 64, 48);
    // A photo cut off half way: the decoder must not fill the rest with grey.
    const QString cut = testsupport::writePhoto(dir.path(), QStringLiteral("cut.jpg"), 640, 480);
    // Cuts the file to half its size.
    QFile::resize(cut, QFileInfo(cut).size() / 2);
    const QString truncated =
        writeAlg(path("cut.alg"), {writeErs(path("cut.ers"), cut, 640, 480, 0, 0)}, 640, 480);
    // The header declares 1048576 cells each way (1 << 20) for a 64 x 48 photo and mosaic.
    const QString huge = writeAlg(
        path("huge.alg"), {writeErs(path("huge.ers"), photo, 1 << 20, 1 << 20, 0, 0)}, 64, 48);
    // DataFile names the test's own folder.
    const QString folderPicture = writeAlg(
        path("folder.alg"), {writeErs(path("folder.ers"), dir.path(), 64, 48, 0, 0)}, 64, 48);
    // Algorithm is opened and never closed; only Surface is.
    const QString open = path("open.alg");
    writeText(open, {QStringLiteral("Algorithm Begin"), QStringLiteral("Surface Begin"),
                     QStringLiteral("Surface End")});
    // The second line has no "=", so it is neither an entry nor a block line.
    const QString garbage = path("garbage.alg");
    writeText(garbage, {QStringLiteral("Algorithm Begin"), QStringLiteral("this is not a line"),
                        QStringLiteral("Algorithm End")});
    // A folder given as the output path in the last case.
    QDir().mkpath(path("old"));
    // A plain file used as if it were a folder in the output path.
    const QString file = path("plain.txt");
    writeText(file, {QStringLiteral("x")});

    const QString out = path("out.ecw");
    const struct {
        const char* name;
        QStringList args;
        const char* says;
    } cases[] = {
        {"missing algorithm", systemArguments(path("none.alg"), out), "cannot read"},
        {"block left open", systemArguments(open, out), "has no matching End"},
        {"line that is no entry", systemArguments(garbage, out), "line 2"},
        {"header naming a missing picture", systemArguments(missingPicture, out), "gone.jpg"},
        {"truncated picture", systemArguments(truncated, out), "cut.jpg"},
        {"picture that is a folder", systemArguments(folderPicture, out), "not a regular file"},
        {"picture declared larger than memory", systemArguments(huge, out), "too large to place"},
        {"algorithm that is a device", systemArguments(QStringLiteral("/dev/zero"), out),
         "not a regular file"},
        {"unknown option", systemArguments(good, out) << QStringLiteral("-fast"),
         "unknown option -fast"},
        {"missing -o", {good, QStringLiteral("-nowait")}, "no output file"},
        {"-o without a value", {good, QStringLiteral("-o")}, "needs a value"},
        {"ratio not a number",
         {good, QStringLiteral("-o"), out, QStringLiteral("-c"), QStringLiteral("x")},
         "compression ratio"},
        {"output folder missing", systemArguments(good, path("none/out.ecw")), "Cannot write"},
        {"output folder is a file", systemArguments(good, file + QStringLiteral("/out.ecw")),
         "Cannot write"},
        {"output is a folder", systemArguments(good, path("old")), "is a folder"},
    };
    // Each case must fail with a non-zero exit and a single newline in an error text that starts
    // with the program's name and holds the expected words, and the folder's listing must stay as
    // it was, so no output or temporary file is left.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = filesIn(dir.path());
        const testsupport::ToolRun run = compress(c.args);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(run.errors.startsWith(QStringLiteral("roamcraft-ecw-compress: ")))
            << run.errors.toStdString();
        EXPECT_EQ(run.errors.count(QLatin1Char('\n')), 1) << run.errors.toStdString();
        EXPECT_TRUE(run.errors.contains(QLatin1String(c.says))) << run.errors.toStdString();
        EXPECT_EQ(filesIn(dir.path()), before);
    }
}

TEST_F(EcwCompress, DamagedPhotosGiveOneLineAndNoOutput) {
    const QByteArray good = testsupport::readFile(
        testsupport::writePhoto(dir.path(), QStringLiteral("good.jpg"), 64, 48));
    // The shared damaged samples, plus three built here.
    std::vector<testsupport::DamagedJpeg> photos = testsupport::damagedJpegs();
    // The good photo's bytes declaring 16000 x 16000 pixels, far past the 320 x 480 mosaic written
    // below.
    photos.push_back({"oversized", testsupport::withDeclaredSize(good, QSize(16000, 16000)),
                      "it declares 16000 x 16000 pixels, more than the mosaic of 320 x 480 can "
                      "hold"});
    photos.push_back({"empty", QByteArray(), "the file is empty"});
    // Three bytes, too short to be a JPEG.
    photos.push_back({"three-bytes", QByteArray("\xFF\xD8\xFF", 3), "is not a readable JPEG"});
    const QString out = path("out.ecw");
    for (const testsupport::DamagedJpeg& d : photos) {
        SCOPED_TRACE(d.name);
        // Each sample is written under its own name, which the expected message contains through
        // `photo`.
        const QString photo = path(QString::fromLatin1(d.name) + QStringLiteral(".jpg"));
        QFile f(photo);
        // Every byte must be written; the empty sample gives a zero-byte file.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(d.bytes) == d.bytes.size());
        f.close();
        // The header and algorithm are rewritten on each pass, a 320 x 240 picture on a 320 x 480
        // mosaic, and the listing is taken after they exist, so only the compressor can change it.
        const QString ers = writeErs(path("m.ers"), photo, 320, 240, 0, 0);
        const QString alg = writeAlg(path("m.alg"), {ers}, 320, 480);
        const QStringList before = filesIn(dir.path());

        const testsupport::ToolRun run = compress(systemArguments(alg, out));
        // Exactly 1, the same code for every unreadable picture.
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.errors.startsWith(
            QStringLiteral("roamcraft-ecw-compress: cannot read the picture %1 named by %2: ")
                .arg(photo, ers)))
            << run.errors.toStdString();
        EXPECT_TRUE(run.errors.contains(QLatin1String(d.says))) << run.errors.toStdString();
        EXPECT_EQ(run.errors.count(QLatin1Char('\n')), 1) << run.errors.toStdString();
        EXPECT_EQ(filesIn(dir.path()), before);
    }
}

TEST_F(EcwCompress, OnlyARegularOutputIsReplacedAndAFullDiskIsNamed) {
    const QString photo = testsupport::writePhoto(dir.path(), QStringLiteral("p.jpg"), 320, 240);
    const QString alg =
        writeAlg(path("m.alg"), {writeErs(path("p.ers"), photo, 320, 240, 0, 0)}, 320, 240);
    // Output targets that are not regular files; any user can make the FIFO.
    QStringList nodes = {path("pipe")};
    ASSERT_EQ(::mkfifo(QFile::encodeName(nodes[0]).constData(), 0600), 0);
    // A device node of our own, where the system lets us make one (as root): the null device.
    if (::mknod(QFile::encodeName(path("null")).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0)
        nodes << path("null");
    // Each target must be refused with exactly this line, and afterwards the path must still exist
    // and still not be a regular file, so the node was neither replaced nor renamed over.
    for (const QString& node : nodes) {
        const testsupport::ToolRun run = compress(systemArguments(alg, node));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.errors, QStringLiteral("roamcraft-ecw-compress: Cannot write %1: it is not a "
                                             "regular file\n")
                                  .arg(node));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(node).constData(), &st), 0);
        EXPECT_FALSE(S_ISREG(st.st_mode)) << node.toStdString();
    }

    // The disk fills up while the image is written: the system's words for it, and the earlier
    // output stays as it was.
    const QString out = path("out.ecw");
    // Earlier content of out.ecw, which writeText ends with CR LF.
    writeText(out, {QStringLiteral("earlier")});
    const QStringList before = filesIn(dir.path());
    const testsupport::ToolRun run =
        testsupport::runTool(compressor, systemArguments(alg, out), 120000,
                             [](QProcess& p) { testsupport::limitFileSize(p, 2000); });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, QStringLiteral("roamcraft-ecw-compress: Cannot write %1: %2\n")
                              .arg(out, QString::fromLocal8Bit(std::strerror(EFBIG))));
    // Same listing and same bytes: no temporary remains and the earlier output is untouched.
    EXPECT_EQ(filesIn(dir.path()), before);
    EXPECT_EQ(testsupport::readFile(out), QByteArray("earlier\r\n"));
}

TEST_F(EcwCompress, FailedRunLeavesAnEarlierOutputAlone) {
    const QString out = path("out.ecw");
    writeText(out, {QStringLiteral("earlier")});
    if (::geteuid() != 0) {
        // A folder that cannot be written (root writes anyway, so only checked as a user).
        const QString locked = path("locked");
        QDir().mkpath(locked);
        // Read and search for the owner only, no write.
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const QString photo = testsupport::writePhoto(dir.path(), QStringLiteral("p.jpg"), 8, 8);
        const QString alg =
            writeAlg(path("a.alg"), {writeErs(path("p.ers"), photo, 8, 8, 0, 0)}, 8, 8);
        const testsupport::ToolRun run =
            compress(systemArguments(alg, locked + QStringLiteral("/out.ecw")));
        EXPECT_NE(run.exitCode, 0);
        // Nothing may be created inside the locked folder.
        EXPECT_TRUE(QDir(locked).isEmpty());
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
    }
    // The header names a picture that does not exist, so this run must fail.
    const QString alg =
        writeAlg(path("b.alg"), {writeErs(path("q.ers"), path("gone.jpg"), 8, 8, 0, 0)}, 8, 8);
    EXPECT_NE(compress(systemArguments(alg, out)).exitCode, 0);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The earlier content, CR LF included, must still be there.
    EXPECT_EQ(f.readAll(), QByteArray("earlier\r\n"));
}

TEST_F(EcwCompress, TiledLayoutSizeAndBytesDoNotDependOnTheThreads) {
    // 1100 x 1040: two tiles across and two down, the last ones narrower and lower; four
    // resolution levels. Coded on one core and on all of them.
    QStringList headers;
    for (int k = 0; k < 2; ++k) {
        // Noise, so that every tile needs more bytes than the ratio gives it.
        QImage noise(540, 1020, QImage::Format_RGB32);
        // Seeds 1 and 2 make both photos the same on every run, so the two compressor runs read
        // identical input.
        QRandomGenerator random(quint32(k + 1));
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, random.generate() | 0xFF000000u);
        const QString photo =
            testsupport::writeJpeg(path(QStringLiteral("p%1.jpg").arg(k)), noise, 90);
        // Photos at x = 5 and 555, y = 10, each 540 x 1020, on the 1100 x 1040 mosaic.
        headers << writeErs(path(QStringLiteral("p%1.ers").arg(k)), photo, 540, 1020, 5 + 550 * k,
                            10);
    }
    const QString alg = writeAlg(path("m.alg"), headers, 1100, 1040);
    QByteArray outputs[2];
    for (int run = 0; run < 2; ++run) {
        const QString out = path(QStringLiteral("out%1.ecw").arg(run));
        // taskset -c 0 pins the compressor to core 0; -a with -c 0-1023 lets all its threads use
        // any core.
        const QStringList cores = run == 0 ? QStringList{QStringLiteral("-c"), QStringLiteral("0")}
                                           : QStringList{QStringLiteral("-a"), QStringLiteral("-c"),
                                                         QStringLiteral("0-1023")};
        const testsupport::ToolRun r = testsupport::runTool(
            QStringLiteral("taskset"), cores + QStringList{compressor} + systemArguments(alg, out),
            120000);
        ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
        outputs[run] = testsupport::readFile(out);
    }
    // The two outputs must match byte for byte.
    EXPECT_TRUE(outputs[0] == outputs[1]) << "the bytes depend on the threads";

    const Layout l = readLayout(outputs[1]);
    EXPECT_TRUE(l.boxLengthRight);
    EXPECT_EQ(l.size, QSize(1100, 1040));
    EXPECT_EQ(l.tileSize, QSize(1024, 1024));
    EXPECT_EQ(l.progression, 2);
    EXPECT_EQ(l.resolutions, 4);
    // Every tile in order, a tile-part per resolution with its packet lengths (PLT), each listed
    // in TLM with its length; then the end of the codestream.
    ASSERT_EQ(l.tileParts.size(), 4u * 4);
    ASSERT_EQ(l.tlm.size(), l.tileParts.size());
    for (std::size_t i = 0; i < l.tileParts.size(); ++i) {
        SCOPED_TRACE(i);
        const Layout::TilePart& t = l.tileParts[i];
        // Tile-parts run tile by tile, resolution by resolution: i = 6 is tile 1, part 2.
        EXPECT_EQ(t.tile, int(i / 4));
        EXPECT_EQ(t.part, int(i % 4));
        EXPECT_EQ(t.parts, 4);
        EXPECT_TRUE(t.plt);
        EXPECT_EQ(l.tlm[i], std::make_pair(t.tile, t.length));
    }
    EXPECT_TRUE(l.ended);
    // Ratio 25 of 3 bytes a pixel, within the headers' and packet lengths' few per cent.
    const double ratio25 = 1100.0 * 1040 * 3 / 25;
    EXPECT_NEAR(double(outputs[1].size()), ratio25, ratio25 * 0.04);

    // The viewer reads a region across the four tiles as OpenJPEG's own tool does.
    const platform::Jp2Reader reader(path("out1.ecw"));
    EXPECT_EQ(reader.info().levels, 4);
    // Copied under a .jp2 name because opj_decompress chooses the input format from the file
    // extension.
    QFile::copy(path("out1.ecw"), path("out1.jp2"));
    const QImage expected =
        decode(path("out1.jp2"), {QStringLiteral("-d"), QStringLiteral("900,900,1100,1040")});
    ASSERT_EQ(expected.size(), QSize(200, 140));
    // The viewer's read and OpenJPEG's read of the same region must differ by less than 0.5 on
    // average.
    EXPECT_LT(testsupport::meanDifference(reader.decode(0, QRect(900, 900, 200, 140)), expected),
              0.5);
}
