/*
 * Builds a MosaicPlan from an ER Mapper algorithm and the raster headers its streams name, failing
 * with the file, line and offending value on anything it cannot place. readMosaicPlan takes the
 * output size from the two corners and an optional background colour, then walks the Stream blocks
 * of every Surface block. Each stream maps one output colour to a band of a dataset. Each
 * dataset's header is read once, cached by its resolved path, and becomes one layer in the order
 * it is first named. Each layer must in the end feed red, green and blue.
 */
#include "MosaicPlan.h"

#include "Fail.h"
#include "platform/ErMapperText.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <cmath>

using ecwcompress::fail;

namespace {

using platform::ErMapperBlock;
using platform::ErMapperEntry;

// Larger than any picture OpenJPEG or a viewer here would make sense of, small enough that
// every sum of sizes and positions stays far inside 64 bits.
constexpr int maxSide = 1 << 20;
// 1e12 is far below the 2^63 (about 9.2e18) that long long holds, so placeColumn's cast of a
// difference of two such coordinates stays in range.
constexpr double maxCoordinate = 1e12;
// A picture is held whole while its rows of tiles are written (4 bytes a pixel): 256 MP, far
// beyond any photo, is the most that is taken.
constexpr qint64 maxPicturePixels = qint64(1) << 28;

QString where(const QString& file, int line) {
    return QStringLiteral("%1, line %2").arg(file).arg(line);
}

// When the parent is the unnamed root block of the file, the message names only the file;
// otherwise it names the parent block and its line.
const ErMapperBlock& needBlock(const ErMapperBlock& parent, const QString& name,
                               const QString& file) {
    if (const ErMapperBlock* b = parent.block(name))
        return *b;
    if (parent.name.isEmpty())
        fail(QStringLiteral("%1: no \"%2 Begin\" block").arg(file, name));
    fail(QStringLiteral("%1: \"%2\" has no \"%3 Begin\" block")
             .arg(where(file, parent.line), parent.name, name));
}

const ErMapperEntry& needEntry(const ErMapperBlock& block, const QString& key,
                               const QString& file) {
    if (const ErMapperEntry* e = block.entry(key))
        return *e;
    fail(QStringLiteral("%1: \"%2\" has no \"%3\"").arg(where(file, block.line), block.name, key));
}

double number(const ErMapperEntry& e, const QString& file) {
    bool ok = false;
    const double v = e.value.toDouble(&ok); // always a point as the decimal separator
    if (!ok || !std::isfinite(v) || std::abs(v) > maxCoordinate)
        fail(QStringLiteral("%1: \"%2\" is not a number: \"%3\"")
                 .arg(where(file, e.line), e.key, e.value.left(40)));
    return v;
}

// A missing block or entry gives the fallback, but an entry that is present and bad still fails
// through number.
double numberOr(const ErMapperBlock* block, const QString& key, double fallback,
                const QString& file) {
    const ErMapperEntry* e = block ? block->entry(key) : nullptr;
    return e ? number(*e, file) : fallback;
}

// Both bounds are inclusive; the value is parsed as a whole number, so text such as "2.0" is
// refused.
int count(const ErMapperEntry& e, int lowest, int highest, const QString& file) {
    bool ok = false;
    const int v = e.value.toInt(&ok);
    if (!ok || v < lowest || v > highest)
        fail(QStringLiteral("%1: \"%2\" must be a whole number from %3 to %4, not \"%5\"")
                 .arg(where(file, e.line), e.key)
                 .arg(lowest)
                 .arg(highest)
                 .arg(e.value.left(40)));
    return v;
}

// Relative paths are taken from the folder of relativeTo, and cleanPath removes "." and "..".
// Example: "../a/b.ers" named in "/d/x/m.alg" becomes "/d/a/b.ers", so the same file spelled two
// ways gives one key in the caches of readMosaicPlan.
QString resolve(const QString& path, const QString& relativeTo) {
    return QDir::cleanPath(QFileInfo(relativeTo).dir().absoluteFilePath(path));
}

// Keywords and values match regardless of case.
bool is(const QString& value, const char* word) {
    return value.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

struct Header {
    QString jpegPath;
    int width = 0;
    int height = 0;
    int bands = 0;
    double x = 0;
    double y = 0;
};

Header readHeader(const QString& path) {
    const ErMapperBlock file = platform::readErMapperFile(path);
    const ErMapperBlock& top = needBlock(file, QStringLiteral("DatasetHeader"), path);

    const ErMapperEntry& type = needEntry(top, QStringLiteral("DataSetType"), path);
    if (!is(type.value, "Translated"))
        fail(QStringLiteral("%1: only translated datasets (a picture file) can be read, not "
                            "\"%2\"")
                 .arg(where(path, type.line), type.value.left(40)));
    const ErMapperEntry& dataFile = needEntry(top, QStringLiteral("DataFile"), path);
    const QString picture = platform::erMapperUnquote(dataFile.value);
    if (picture.isEmpty())
        fail(QStringLiteral("%1: \"DataFile\" is empty").arg(where(path, dataFile.line)));
    Header h;
    h.jpegPath = resolve(picture, path);

    const ErMapperBlock& raster = needBlock(top, QStringLiteral("RasterInfo"), path);
    // A header without CellType is accepted as 8-bit.
    if (const ErMapperEntry* cell = raster.entry(QStringLiteral("CellType"));
        cell && !is(cell->value, "Unsigned8BitInteger"))
        fail(QStringLiteral("%1: only \"Unsigned8BitInteger\" cells can be read, not \"%2\"")
                 .arg(where(path, cell->line), cell->value.left(40)));
    h.height = count(needEntry(raster, QStringLiteral("NrOfLines"), path), 1, maxSide, path);
    h.width = count(needEntry(raster, QStringLiteral("NrOfCellsPerLine"), path), 1, maxSide, path);
    // The product is taken in 64 bits, since sides of up to 2^20 give up to 2^40. Example: 16384 x
    // 16384 is exactly 2^28 and is taken; 16385 x 16384 is refused.
    if (qint64(h.width) * h.height > maxPicturePixels)
        fail(QStringLiteral("%1: a picture of %2 x %3 cells is too large to place")
                 .arg(where(path, raster.line))
                 .arg(h.width)
                 .arg(h.height));
    const ErMapperEntry* bands = raster.entry(QStringLiteral("NrOfBands"));
    // A header without NrOfBands counts as three bands.
    h.bands = bands ? count(*bands, 1, 3, path) : 3;
    if (const ErMapperBlock* cells = raster.block(QStringLiteral("CellInfo"))) {
        // An absent Xdimension or Ydimension counts as 1, so only an explicit cell size other than
        // 1 is refused.
        if (numberOr(cells, QStringLiteral("Xdimension"), 1, path) != 1 ||
            numberOr(cells, QStringLiteral("Ydimension"), 1, path) != 1)
            fail(QStringLiteral("%1: only cells of one unit can be placed")
                     .arg(where(path, cells->line)));
    }
    const ErMapperBlock* reg = raster.block(QStringLiteral("RegistrationCoord"));
    // A header without RegistrationCoord is placed at the coordinate origin.
    h.x = numberOr(reg, QStringLiteral("MetersX"), 0, path);
    h.y = numberOr(reg, QStringLiteral("MetersY"), 0, path);
    return h;
}

// The output colour a stream feeds: 0 red, 1 green, 2 blue.
int channelOf(const ErMapperEntry& type, const QString& file) {
    if (is(type.value, "Red"))
        return 0;
    if (is(type.value, "Green"))
        return 1;
    if (is(type.value, "Blue"))
        return 2;
    fail(QStringLiteral("%1: only Red, Green and Blue layers can be built, not \"%2\"")
             .arg(where(file, type.line), type.value.left(40)));
}

} // namespace

long long placeColumn(double coordinate) {
    return static_cast<long long>(std::ceil(coordinate - 0.5));
}

MosaicPlan readMosaicPlan(const QString& algorithmPath) {
    const QString& alg = algorithmPath;
    const ErMapperBlock file = platform::readErMapperFile(alg);
    const ErMapperBlock& top = needBlock(file, QStringLiteral("Algorithm"), alg);

    MosaicPlan plan;
    const ErMapperBlock* topLeft = top.block(QStringLiteral("TopLeftCorner"));
    const double x0 = numberOr(topLeft, QStringLiteral("MetersX"), 0, alg);
    const double y0 = numberOr(topLeft, QStringLiteral("MetersY"), 0, alg);
    const ErMapperBlock& bottomRight = needBlock(top, QStringLiteral("BottomRightCorner"), alg);
    const double x1 = number(needEntry(bottomRight, QStringLiteral("MetersX"), alg), alg);
    const double y1 = number(needEntry(bottomRight, QStringLiteral("MetersY"), alg), alg);
    // The span is rounded to whole pixels; for example, 999.6 units give 1000. Layers are placed
    // against the unrounded x0 and y0.
    const double w = std::round(x1 - x0);
    const double h = std::round(y1 - y0);
    if (w < 1 || h < 1 || w > maxSide || h > maxSide)
        fail(QStringLiteral("%1: the corners span %2 x %3 units; each side must be 1 to %4")
                 .arg(where(alg, bottomRight.line))
                 .arg(x1 - x0)
                 .arg(y1 - y0)
                 .arg(maxSide));
    plan.width = static_cast<int>(w);
    plan.height = static_cast<int>(h);

    const ErMapperEntry* set = top.entry(QStringLiteral("BackGroundColourSet"));
    const ErMapperEntry* colour = top.entry(QStringLiteral("BackGroundColour"));
    // The colour applies when BackGroundColourSet is absent or "Yes"; otherwise the background
    // stays at the plan's default.
    if (colour && (!set || is(set->value, "Yes"))) {
        const QStringList parts = colour->value.split(QLatin1Char(','));
        bool ok = parts.size() == 3;
        // Stops at the first part that is missing, not a number or out of range; the check below
        // then fails on the whole value.
        for (int i = 0; ok && i < 3; ++i) {
            const int v = parts[i].trimmed().toInt(&ok);
            ok = ok && v >= 0 && v <= 255;
            plan.background[i] = static_cast<unsigned char>(v);
        }
        if (!ok)
            fail(QStringLiteral("%1: \"BackGroundColour\" must be three numbers 0 to 255 "
                                "separated by commas, not \"%2\"")
                     .arg(where(alg, colour->line), colour->value.left(40)));
    }

    // Each dataset is one layer, whatever the number of streams (one per colour) that name it.
    QHash<QString, int> layerOf;
    QHash<QString, Header> headers;
    // For each layer, which of red, green and blue some stream has fed; checked once all surfaces
    // are read.
    std::vector<std::array<bool, 3>> fed;
    bool anySurface = false;
    // Blocks other than Surface are ignored, and the streams of all surfaces are gathered into one
    // plan.
    for (const ErMapperBlock& surface : top.blocks) {
        if (!is(surface.name, "Surface"))
            continue;
        anySurface = true;
        for (const ErMapperBlock& stream : surface.blocks) {
            if (!is(stream.name, "Stream"))
                continue;
            const int channel = channelOf(needEntry(stream, QStringLiteral("Type"), alg), alg);
            const ErMapperEntry& dataset = needEntry(stream, QStringLiteral("Dataset"), alg);
            const QString unquoted = platform::erMapperUnquote(dataset.value);
            if (unquoted.isEmpty())
                fail(QStringLiteral("%1: \"Dataset\" is empty").arg(where(alg, dataset.line)));
            const QString headerPath = resolve(unquoted, alg);
            if (!headers.contains(headerPath))
                headers.insert(headerPath, readHeader(headerPath));
            const Header& header = headers[headerPath];

            // Without a Formula BandNumber, red takes band 1, green band 2 and blue band 3; a
            // BandNumber must lie within the header's band count.
            int band = channel + 1;
            if (const ErMapperBlock* formula = stream.block(QStringLiteral("Formula"))) {
                if (const ErMapperEntry* text = formula->entry(QStringLiteral("Formula"));
                    text && !is(platform::erMapperUnquote(text->value), "INPUT1"))
                    fail(QStringLiteral("%1: only the formula \"INPUT1\" can be built, not %2")
                             .arg(where(alg, text->line), text->value.left(40)));
                if (const ErMapperBlock* arg = formula->block(QStringLiteral("FormulaArg")))
                    if (const ErMapperEntry* b = arg->entry(QStringLiteral("BandNumber")))
                        band = count(*b, 1, header.bands, alg);
            }

            // The first stream that names a dataset creates its layer, so the order of first
            // mention sets which layer paints over which.
            if (!layerOf.contains(headerPath)) {
                layerOf.insert(headerPath, int(plan.layers.size()));
                MosaicLayer& layer = plan.layers.emplace_back();
                layer.headerPath = headerPath;
                layer.jpegPath = header.jpegPath;
                layer.width = header.width;
                layer.height = header.height;
                // Both offsets are taken from the algorithm's top left corner, with y pointing
                // down as it does in the header.
                layer.left = placeColumn(header.x - x0);
                layer.top = placeColumn(header.y - y0);
                fed.push_back({false, false, false});
            }
            const int index = layerOf.value(headerPath);
            // A later stream for the same colour of the same dataset replaces the band an earlier
            // one set.
            plan.layers[index].band[channel] = band;
            fed[index][channel] = true;
        }
    }
    if (!anySurface)
        fail(QStringLiteral("%1: \"Algorithm\" has no \"Surface Begin\" block")
                 .arg(where(alg, top.line)));
    static const char* const names[] = {"Red", "Green", "Blue"};
    // A dataset that some stream names but that lacks a stream for one of the colours fails here.
    for (std::size_t i = 0; i < plan.layers.size(); ++i)
        for (int c = 0; c < 3; ++c)
            if (!fed[i][c])
                fail(QStringLiteral("%1: dataset %2 has no %3 layer")
                         .arg(alg, plan.layers[i].headerPath, QLatin1String(names[c])));
    return plan;
}
