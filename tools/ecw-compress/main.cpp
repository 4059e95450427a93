// roamcraft-ecw-compress: builds a zoom gallery's image from the mosaic algorithm (.alg) and
// raster headers (.ers) that the program writes. See Options.h for the command line, MosaicPlan.h
// for how the files are read and Jp2TileWriter.h for the file it makes.
#include "Jp2TileWriter.h"
#include "MosaicPictures.h"
#include "MosaicPlan.h"
#include "Options.h"
#include "OutputFile.h"
#include "platform/Error.h"

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <exception>

namespace {

void build(const Options& options) {
    const MosaicPlan plan = readMosaicPlan(options.input);
    MosaicPictures pictures(plan);
    pictures.checkReadable();

    OutputFile output(options.output);
    {
        Jp2TileWriter writer(output.file(), plan.width, plan.height, options.ratio,
                             QThread::idealThreadCount());
        const int size = Jp2TileWriter::tileSize;
        for (int row = 0; row < writer.tilesDown(); ++row) {
            pictures.prefetch(row * size, (row + 1) * size);
            for (int col = 0; col < writer.tilesAcross(); ++col) {
                // The next row's pictures are decoded while the last tiles of this row are
                // encoded: early enough to be ready, late enough that the pictures of two rows
                // are held together only briefly.
                if (col == std::max(0, writer.tilesAcross() - 2))
                    pictures.prefetch((row + 1) * size, (row + 2) * size);
                const int index = row * writer.tilesAcross() + col;
                const QRect tile = writer.tile(index);
                std::vector<std::uint8_t> planes(3 * std::size_t(tile.width()) * tile.height());
                pictures.compose(tile, planes.data());
                pictures.release(tile.top() + tile.height(), tile.left() + tile.width());
                writer.writeTile(index, std::move(planes));
            }
        }
        writer.finish();
    }
    output.commit();
}

} // namespace

int main(int argc, char** argv) {
    // The application object gives the picture decoders their plug-in paths; no window system.
    QCoreApplication app(argc, argv);
    OutputFile::removeOnSignal();
    // Errors are one line of our own; the picture readers' warnings would only add noise.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio*=false"));

    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);
    try {
        build(parseOptions(arguments));
        return 0;
    } catch (const platform::Error& e) {
        QString line = e.description();
        line.replace(QLatin1Char('\n'), QLatin1Char(' '))
            .replace(QLatin1Char('\r'), QLatin1Char(' '));
        std::fprintf(stderr, "roamcraft-ecw-compress: %s\n", line.toLocal8Bit().constData());
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "roamcraft-ecw-compress: out of memory\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "roamcraft-ecw-compress: %s\n", e.what());
    }
    return 1;
}
