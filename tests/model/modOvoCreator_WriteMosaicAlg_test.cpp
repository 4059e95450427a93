/*
 * Tests the mosaic algorithm writer. MosaicAlgText lays out a fixed preamble, the bottom-right
 * corner of the whole grid, a surface, and three colour layers for each photo header.
 * WriteMosaicAlg writes that text to a new temporary file. The expected text is pieced together
 * from the head, surface and stream blocks below.
 */
#include "model/modOvoCreator_WriteMosaicAlg.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// A fixed 22-line preamble, ending where the bottom-right corner values go.
const QByteArray head = "Algorithm Begin\r\n"
                        "Version = \"6.0\"\r\n"
                        "Name = \"test2\"\r\n"
                        "Description = \"Auto Contact Sheet Algorithm\"\r\n"
                        "Author = \"Orlevan - June 2000\"\r\n"
                        "ViewMode = Planimetric2D\r\n"
                        "LastUpdated = Tue Oct 24 00:10:24 GMT 2000\r\n"
                        "BackGroundColourSet = Yes\r\n"
                        "BackGroundColour    = 255,255,255\r\n"
                        "ConvertToGreyscale = No\r\n"
                        "CoordinateSpace Begin\r\n"
                        "Datum = \"RAW\"\r\n"
                        "Projection = \"RAW\"\r\n"
                        "CoordinateType = RAW\r\n"
                        "Units = \"natural\"\r\n"
                        "Rotation    = 0:0:0.0\r\n"
                        "CoordinateSpace End\r\n"
                        "TopLeftCorner Begin\r\n"
                        "MetersX = 0\r\n"
                        "MetersY = 0\r\n"
                        "TopLeftCorner End\r\n"
                        "BottomRightCorner Begin\r\n";

// The seven lines between the corner values and the first layer.
const QByteArray surface = "BottomRightCorner End\r\n"
                           "MosaicType = Overlay\r\n"
                           "Surface Begin\r\n"
                           "Name = \"RGB\"\r\n"
                           "Transparency = 0\r\n"
                           "ColorMode = RGB\r\n"
                           "LookupTable = \"seudocolor\"\r\n";

// Builds one 19-line layer block, labelled colour, that reads band number band of the given header
// file.
QByteArray stream(const QByteArray& colour, const QByteArray& band, const QByteArray& header) {
    return "Stream Begin\r\n"
           "Type        = " +
           colour +
           "\r\n"
           "Description = \"" +
           colour +
           " Layer\"\r\n"
           "Dataset = \"" +
           header +
           "\"\r\n"
           "StreamInput Begin\r\n"
           "StreamInputID = 1\r\n"
           "StreamInput End\r\n"
           "Formula Begin\r\n"
           "Description = \"Default Formula\"\r\n"
           "Formula = \"INPUT1\"\r\n"
           "FormulaArg Begin\r\n"
           "StreamInput = 1\r\n"
           "BandNumber = " +
           band +
           "\r\n"
           "BandId Begin\r\n"
           "Value = \"" +
           colour +
           "\"\r\n"
           "BandId End\r\n"
           "FormulaArg End\r\n"
           "Formula End\r\n"
           "Stream End\r\n";
}

} // namespace

TEST(modOvoCreator_WriteMosaicAlg, OnePhotoGivesNinetyLines) {
    const QString e = QStringLiteral("/tmp/My Photos/RC00ab12cd.ers");
    const QByteArray text = modOvoCreator_MosaicAlgText({e}, 1049, 787, 1, 1);
    // Layers go Blue band 3, Green band 2, Red band 1; for a single cell the corner is the cell
    // size itself.
    const QByteArray expected = head + "MetersX = 1049\r\nMetersY = 787\r\n" + surface +
                                stream("Blue", "3", e.toUtf8()) + stream("Green", "2", e.toUtf8()) +
                                stream("Red", "1", e.toUtf8()) + "Surface End\r\nAlgorithm End\r\n";
    EXPECT_EQ(text, expected);
    // 22 + 2 corner lines + 7 + 3 * 19 + 2 closing lines = 90, all CRLF.
    EXPECT_EQ(text.count("\r\n"), 90);
    EXPECT_EQ(text.count('\n'), 90);
}

TEST(modOvoCreator_WriteMosaicAlg, CornerSpansTheGridWhateverThePhotos) {
    for (const QStringList& headers :
         {QStringList(), QStringList{QStringLiteral("a.ers"), QStringLiteral("b.ers")}}) {
        // The arguments are cell width, cell height, rows and columns: 4 columns of 1049 give 4196
        // and 3 rows of 787 give 2361, with or without photos.
        const QByteArray text = modOvoCreator_MosaicAlgText(headers, 1049, 787, 3, 4);
        EXPECT_TRUE(text.contains("BottomRightCorner Begin\r\nMetersX = 4196\r\nMetersY = "
                                  "2361\r\nBottomRightCorner End\r\n"));
        // 31 lines of preamble, corner and surface, 57 per header and 2 closing lines give 33
        // lines for no header and 147 for two.
        EXPECT_EQ(text.count("\r\n"), 31 + 57 * headers.size() + 2);
    }
    // Photo order is kept, each header with its three layers.
    const QByteArray two = modOvoCreator_MosaicAlgText(
        {QStringLiteral("a.ers"), QStringLiteral("b.ers")}, 10, 10, 1, 2);
    // All three layers of a.ers come before the first layer of b.ers.
    EXPECT_LT(two.lastIndexOf("Dataset = \"a.ers\""), two.indexOf("Dataset = \"b.ers\""));
    EXPECT_EQ(two.count("Dataset = \"b.ers\""), 3);
}

TEST(modOvoCreator_WriteMosaicAlg, WritesANewTemporaryFile) {
    const QStringList headers{QStringLiteral("a.ers")};
    const QString path = modOvoCreator_WriteMosaicAlg(headers, 1049, 787, 1, 1);
    EXPECT_TRUE(path.endsWith(QStringLiteral(".alg")));
    // A second call gets a new path.
    EXPECT_NE(modOvoCreator_WriteMosaicAlg(headers, 1049, 787, 1, 1), path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file content equals the text builder's output byte for byte.
    EXPECT_EQ(file.readAll(), modOvoCreator_MosaicAlgText(headers, 1049, 787, 1, 1));
}
