/*
 * Builds an ER Mapper .ers raster header as byte text and writes it to a new temporary file.
 * modOvoCreator_ErsHeaderText works out where the w x h picture sits, centred in its grid cell. It
 * writes every number through QByteArray, so the locale never changes the decimal sign, and it
 * ends each fixed line with CRLF. modOvoCreator_WriteErsHeader passes in the photo's Filename360
 * and size, creates a unique .ers file through TempFiles, and rethrows any write failure under its
 * own member name.
 */
#include "model/modOvoCreator_WriteErsHeader.h"

#include "model/clsWizImage.h"
#include "platform/Error.h"
#include "platform/SafeFile.h"
#include "platform/TempFiles.h"

#include <cmath>

namespace {

// A whole number or a half, never in the user's locale: 12, 12.5, -0.5.
QByteArray coordinate(double v) {
    // X and Y are always a whole number or a whole number plus a half, so this split leaves whole
    // values bare ("110") and gives halves exactly one decimal ("109.5").
    if (v == std::floor(v))
        return QByteArray::number(static_cast<qint64>(v));
    return QByteArray::number(v, 'f', 1);
}

} // namespace

QByteArray modOvoCreator_ErsHeaderText(const QString& P, int w, int h, int W, int H, int r, int c) {
    // The halving is done in double precision; the cell products in 64 bits.
    const double X = (qint64(W) - w) / 2.0 + double(qint64(W) * (qint64(c) - 1));
    const double Y = (qint64(H) - h) / 2.0 + double(qint64(H) * (qint64(r) - 1));
    // The path goes in as UTF-8 twice: once as the header's own name, with ".ers" appended, and
    // once as the data file the header describes.
    const QByteArray path = P.toUtf8();
    const QByteArray wt = QByteArray::number(w);
    const QByteArray ht = QByteArray::number(h);

    const QByteArray lines[] = {
        "DatasetHeader Begin",
        "Version = \"6.0\"",
        "Name = \"" + path + ".ers\"",
        "LastUpdated = Tue Oct 24 00:10:24 GMT 2000",
        "DataFile = \"" + path + "\"",
        "DataSetType = Translated",
        "DataType = Raster",
        "ByteOrder = LSBFirst",
        "CoordinateSpace Begin",
        "Datum = \"RAW\"",
        "Projection = \"RAW\"",
        "CoordinateType = RAW",
        "Rotation = 0:0:0.0",
        "CoordinateSpace End",
        "RasterInfo Begin",
        "CellType = Unsigned8BitInteger",
        "NrOfLines = " + ht,
        "NrOfCellsPerLine = " + wt,
        "RegistrationCoord Begin",
        "MetersX = " + coordinate(X),
        "MetersY = " + coordinate(Y),
        "RegistrationCoord End",
        "NrOfBands = 3",
        "BandId Begin",
        "Value = \"Red\"",
        "BandId End",
        "BandId Begin",
        "Value = \"Green\"",
        "BandId End",
        "BandId Begin",
        "Value = \"Blue\"",
        "BandId End",
        "RegionInfo Begin",
        "Type    = Polygon",
        "RegionName = \"All\"",
        "SubRegion   = {",
        "0   0",
        "0 " + ht,
        wt + ' ' + ht,
        wt + " 0",
        "}",
        "RegionInfo End",
        "RasterInfo End",
        "DatasetHeader End",
    };
    // Every line, the last one included, ends in CRLF.
    QByteArray text;
    for (const QByteArray& line : lines)
        text += line + "\r\n";
    return text;
}

QString modOvoCreator_WriteErsHeader(const clsWizImage& photo, int W, int H, int r, int c) {
    const QByteArray text =
        modOvoCreator_ErsHeaderText(photo.Filename360(), photo.width(), photo.Height(), W, H, r, c);
    const QString path = platform::TempFiles::createFile(QStringLiteral(".ers"));
    try {
        // Read by the compressor at once and deleted after it: no need to wait for the disk.
        platform::SafeFile::writeAll(path, text, platform::SafeFile::Flush::ToSystem);
    } catch (const platform::Error& e) {
        // The inner description is kept, but this function is reported as the source.
        throw platform::Error(QStringLiteral("modOvoCreator_WriteErsHeader"), e.description());
    }
    return path;
}
