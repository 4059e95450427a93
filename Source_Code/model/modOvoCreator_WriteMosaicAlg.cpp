/*
 * Builds the ER Mapper .alg mosaic algorithm as byte text and writes it to a new temporary file.
 * modOvoCreator_MosaicAlgText adds every line through one lambda that appends CRLF. In order, it
 * writes the fixed preamble, then the bottom-right corner sized from the grid, then three colour
 * streams for each header, and finally closes the surface and the algorithm.
 * modOvoCreator_WriteMosaicAlg creates a unique .alg file through TempFiles, writes the text with
 * a system-level flush, and rethrows any failure under its own name.
 */
#include "model/modOvoCreator_WriteMosaicAlg.h"

#include "platform/Error.h"
#include "platform/SafeFile.h"
#include "platform/TempFiles.h"

QByteArray modOvoCreator_MosaicAlgText(const QStringList& headers, int W, int H, int R, int C) {
    QByteArray text;
    const auto line = [&text](const QByteArray& l) { text += l + "\r\n"; };
    for (const char* l : {
             "Algorithm Begin",
             "Version = \"6.0\"",
             "Name = \"test2\"",
             "Description = \"Auto Contact Sheet Algorithm\"",
             "Author = \"Orlevan - June 2000\"",
             "ViewMode = Planimetric2D",
             "LastUpdated = Tue Oct 24 00:10:24 GMT 2000",
             "BackGroundColourSet = Yes",
             "BackGroundColour    = 255,255,255",
             "ConvertToGreyscale = No",
             "CoordinateSpace Begin",
             "Datum = \"RAW\"",
             "Projection = \"RAW\"",
             "CoordinateType = RAW",
             "Units = \"natural\"",
             "Rotation    = 0:0:0.0",
             "CoordinateSpace End",
             "TopLeftCorner Begin",
             "MetersX = 0",
             "MetersY = 0",
             "TopLeftCorner End",
             "BottomRightCorner Begin",
         })
        line(l);
    // The picture spans C cells across and R cells down, computed in 64 bits. For example, W=100
    // and C=3 give MetersX = 300; H=75 and R=2 give MetersY = 150.
    line("MetersX = " + QByteArray::number(qint64(W) * C));
    line("MetersY = " + QByteArray::number(qint64(H) * R));
    for (const char* l : {
             "BottomRightCorner End",
             "MosaicType = Overlay",
             "Surface Begin",
             "Name = \"RGB\"",
             "Transparency = 0",
             "ColorMode = RGB",
             "LookupTable = \"seudocolor\"",
         })
        line(l);

    // Each header's streams are written blue, green, red. Each stream takes the band number that
    // its colour holds in the .ers header, which lists Red, Green and Blue as bands 1, 2 and 3.
    static const struct {
        const char* colour;
        const char* band;
    } layers[] = {{"Blue", "3"}, {"Green", "2"}, {"Red", "1"}};
    // An empty list gives no streams at all, only the preamble and the two closing lines: 33 lines
    // in total.
    for (const QString& header : headers) {
        // This line is built once per header and repeated in all three of its streams. The header
        // path is quoted as UTF-8, exactly as it stands.
        const QByteArray dataset = "Dataset = \"" + header.toUtf8() + '"';
        for (const auto& layer : layers) {
            const QByteArray colour = layer.colour;
            line("Stream Begin");
            line("Type        = " + colour);
            line("Description = \"" + colour + " Layer\"");
            line(dataset);
            line("StreamInput Begin");
            line("StreamInputID = 1");
            line("StreamInput End");
            line("Formula Begin");
            line("Description = \"Default Formula\"");
            line("Formula = \"INPUT1\"");
            line("FormulaArg Begin");
            line("StreamInput = 1");
            line("BandNumber = " + QByteArray(layer.band));
            line("BandId Begin");
            line("Value = \"" + colour + '"');
            line("BandId End");
            line("FormulaArg End");
            line("Formula End");
            line("Stream End");
        }
    }
    line("Surface End");
    line("Algorithm End");
    return text;
}

QString modOvoCreator_WriteMosaicAlg(const QStringList& headers, int W, int H, int R, int C) {
    const QByteArray text = modOvoCreator_MosaicAlgText(headers, W, H, R, C);
    const QString path = platform::TempFiles::createFile(QStringLiteral(".alg"));
    try {
        // Read by the compressor at once and deleted after it: no need to wait for the disk.
        platform::SafeFile::writeAll(path, text, platform::SafeFile::Flush::ToSystem);
    } catch (const platform::Error& e) {
        // The inner description is kept and reported under this function's name.
        throw platform::Error(QStringLiteral("modOvoCreator_WriteMosaicAlg"), e.description());
    }
    return path;
}
