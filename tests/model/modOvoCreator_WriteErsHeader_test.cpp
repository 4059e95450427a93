/*
 * Tests the raster header writer. ErsHeaderText builds the header for one photo placed in a grid
 * cell, and WriteErsHeader writes that text for a resized photo to a new temporary file. header()
 * rebuilds the expected text line for line, and a scoped locale switch checks that coordinates
 * keep a decimal point.
 */
#include "model/clsWizImage.h"
#include "model/modOvoCreator_WriteErsHeader.h"
#include "support/Photos.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <clocale>
#include <gtest/gtest.h>

namespace {

// Builds the expected header for data file P, w cells by h lines, registered at X, Y. Name is P
// with .ers appended, and the region polygon is the full w by h rectangle.
QByteArray header(const char* P, const char* w, const char* h, const char* X, const char* Y) {
    return QByteArray("DatasetHeader Begin\r\n"
                      "Version = \"6.0\"\r\n"
                      "Name = \"") +
           P +
           ".ers\"\r\n"
           "LastUpdated = Tue Oct 24 00:10:24 GMT 2000\r\n"
           "DataFile = \"" +
           P +
           "\"\r\n"
           "DataSetType = Translated\r\n"
           "DataType = Raster\r\n"
           "ByteOrder = LSBFirst\r\n"
           "CoordinateSpace Begin\r\n"
           "Datum = \"RAW\"\r\n"
           "Projection = \"RAW\"\r\n"
           "CoordinateType = RAW\r\n"
           "Rotation = 0:0:0.0\r\n"
           "CoordinateSpace End\r\n"
           "RasterInfo Begin\r\n"
           "CellType = Unsigned8BitInteger\r\n"
           "NrOfLines = " +
           h +
           "\r\n"
           "NrOfCellsPerLine = " +
           w +
           "\r\n"
           "RegistrationCoord Begin\r\n"
           "MetersX = " +
           X +
           "\r\n"
           "MetersY = " +
           Y +
           "\r\n"
           "RegistrationCoord End\r\n"
           "NrOfBands = 3\r\n"
           "BandId Begin\r\n"
           "Value = \"Red\"\r\n"
           "BandId End\r\n"
           "BandId Begin\r\n"
           "Value = \"Green\"\r\n"
           "BandId End\r\n"
           "BandId Begin\r\n"
           "Value = \"Blue\"\r\n"
           "BandId End\r\n"
           "RegionInfo Begin\r\n"
           "Type    = Polygon\r\n"
           "RegionName = \"All\"\r\n"
           "SubRegion   = {\r\n"
           "0   0\r\n"
           "0 " +
           h + "\r\n" + w + " " + h + "\r\n" + w +
           " 0\r\n"
           "}\r\n"
           "RegionInfo End\r\n"
           "RasterInfo End\r\n"
           "DatasetHeader End\r\n";
}

// Switches the C and Qt locales to one with a decimal comma for the life of the object.
class CommaLocale {
public:
    // Saves the current Qt default and the C numeric locale so that the destructor can restore
    // them.
    CommaLocale()
        : qt_(QLocale())
        , c_(std::setlocale(LC_NUMERIC, nullptr)) {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // Tries the names in order and keeps the first the system accepts; if none is accepted,
        // setlocale leaves the C locale as it was.
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "C.UTF-8"})
            if (std::setlocale(LC_NUMERIC, name))
                break;
    }
    ~CommaLocale() {
        QLocale::setDefault(qt_);
        std::setlocale(LC_NUMERIC, c_.c_str());
    }

private:
    QLocale qt_;
    std::string c_;
};

} // namespace

TEST(modOvoCreator_WriteErsHeader, TextIsFixedLineForLine) {
    // Centres the photo in its 1049 by 787 cell. X = (c - 1) * 1049 + (1049 - w) / 2, so w 1024 in
    // column 3 gives 2098 + 12.5 = 2110.5. Y = (r - 1) * 787 + (787 - h) / 2, so h 683 in row 2
    // gives 787 + 52 = 839. Whole values are written without decimals.
    const struct {
        int w, h, r, c;
        const char *X, *Y;
    } cases[] = {
        {1024, 768, 1, 1, "12.5", "9.5"},   {1024, 683, 2, 3, "2110.5", "839"},
        {1049, 787, 1, 1, "0", "0"},        // as wide and high as the cell
        {1048, 786, 1, 2, "1049.5", "0.5"}, // one pixel narrower
        {1049, 787, 3, 1, "0", "1574"},
    };
    for (const auto& t : cases) {
        const QByteArray w = QByteArray::number(t.w), h = QByteArray::number(t.h);
        EXPECT_EQ(modOvoCreator_ErsHeaderText(QStringLiteral("/tmp/a b/RC1.jpg"), t.w, t.h, 1049,
                                              787, t.r, t.c),
                  header("/tmp/a b/RC1.jpg", w.constData(), h.constData(), t.X, t.Y))
            << t.X << " " << t.Y;
    }
    const QByteArray text =
        modOvoCreator_ErsHeaderText(QStringLiteral("p.jpg"), 1024, 768, 1049, 787, 1, 1);
    // The header has 44 line ends, all CRLF, since the count of newlines equals the count of CRLF
    // pairs.
    EXPECT_EQ(text.count("\r\n"), 44);
    EXPECT_EQ(text.count('\n'), 44);
}

TEST(modOvoCreator_WriteErsHeader, CommaLocaleStillWritesAPoint) {
    // Switches Qt to a German locale and C to a comma locale where one is installed, and restores
    // both when the test ends.
    CommaLocale comma;
    ASSERT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
    const QByteArray text =
        modOvoCreator_ErsHeaderText(QStringLiteral("p.jpg"), 1024, 683, 1049, 787, 2, 3);
    // 2110.5 keeps its point under a comma locale, so the number does not follow the locale's
    // decimal separator.
    EXPECT_TRUE(text.contains("\r\nMetersX = 2110.5\r\nMetersY = 839\r\n")) << text.constData();
}

TEST(modOvoCreator_WriteErsHeader, WritesThePhotosCopyIntoANewTemporaryFile) {
    testsupport::TestEnv env;
    clsWizImage photo(env.services);
    photo.Filename(
        testsupport::writePhoto(env.dir.path(), QStringLiteral("Front Garden.jpg"), 2000, 1500));
    // Resizing the 2000 by 1500 photo to 1024 gives the 1024 by 768 that the expected header below
    // carries.
    photo.ResizeImage(1024);
    ASSERT_TRUE(photo.Processed());

    const QString first = modOvoCreator_WriteErsHeader(photo, 1049, 787, 1, 1);
    const QString second = modOvoCreator_WriteErsHeader(photo, 1049, 787, 1, 1);
    // Each call makes a new file rather than reusing a name.
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.endsWith(QStringLiteral(".ers")));
    QFile file(first);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The header names the resized copy from Filename360, not the original photo, and centres it
    // at 12.5, 9.5 in the cell.
    EXPECT_EQ(file.readAll(),
              header(photo.Filename360().toUtf8().constData(), "1024", "768", "12.5", "9.5"));
}
