#pragma once

#include "Codestream.h"
#include "TileCodec.h"
#include "platform/SafeFile.h"

#include <QFuture>
#include <QRect>
#include <QThreadPool>
#include <cstdint>
#include <deque>
#include <vector>

// Writes an 8-bit RGB picture as a JPEG 2000 file (JP2), one tile at a time, so that the whole
// picture is never held in memory.
//
// Layout, chosen for a viewer that decodes only the region and resolution on screen with
// OpenJPEG (opj_set_decode_area, opj_set_decoded_resolution_factor):
// - tiles of 1024 x 1024 from the origin, so a region touches few tiles;
// - enough resolution levels (at most 11) that the smallest has no side above 256 pixels, so
//   the whole picture can be shown from one small level;
// - RPCL progression with one tile-part per resolution, so the data of the low resolutions
//   comes first in every tile;
// - TLM markers (tile-part lengths in the main header) for seeking straight to a tile, and PLT
//   markers (packet lengths) for skipping what a region does not need;
// - one quality layer at the requested ratio, irreversible 9/7 wavelet with the colour
//   transform (reversible 5/3 for a ratio of 1, lossless);
// - 64 x 64 code-blocks, one precinct per resolution.
//
// Several tiles are coded at once, each by an encoder of its own (see TileCodec.h), and written
// in order as they are done. A tile gets the bytes that one encoder of the whole picture would
// give it, so the file is the same whatever the number of threads and however they are timed.
class Jp2TileWriter {
public:
    static constexpr int tileSize = tilecodec::tileSize;

    // Sets up the encoding and writes the file's headers to `out` (the caller commits it).
    // `threads` is the number of threads to code with. Throws platform::Error; when writing to
    // `out` failed (a full disk), with out's own error, which names the file and the cause.
    Jp2TileWriter(platform::SafeFile& out, int width, int height, double ratio, int threads);
    // Waits for the tiles still being coded.
    ~Jp2TileWriter();
    Jp2TileWriter(const Jp2TileWriter&) = delete;
    Jp2TileWriter& operator=(const Jp2TileWriter&) = delete;

    int tilesAcross() const { return across_; }
    int tilesDown() const { return down_; }
    int resolutions() const { return coding_.resolutions; }
    // The part of the picture that tile `index` covers (row by row from the top left).
    QRect tile(int index) const;

    // Starts coding tile `index`; tiles must come in order 0, 1, 2, ... `planes` holds the red,
    // green and blue planes of the tile, tile(index).width() x height() bytes each. Writes the
    // tiles before it that are done; while one tile more than are coded at once is under way
    // (the one waiting for an encoder), waits for the oldest first. Throws platform::Error.
    void writeTile(int index, std::vector<std::uint8_t> planes);
    // Writes the tiles still under way and the end of the file after the last tile. Throws
    // platform::Error.
    void finish();

private:
    struct Coded {
        QByteArray stream;
        QString error;
    };

    void writeOldest();
    void write(const QByteArray& bytes);
    void seek(qint64 offset);
    [[noreturn]] void fail(const QString& what) const;

    platform::SafeFile& out_;
    int width_;
    int height_;
    int across_;
    int down_;
    tilecodec::Coding coding_;
    int imageHeader_ = 0; // bytes before the first tile-part
    int tileHeader_ = 0;  // the same in a tile's own codestream
    qint64 tlmAt_ = 0;
    qint64 codestreamAt_ = 0;
    int tileParts_ = 0; // per tile, as the main header announces
    int threadsPerTile_ = 1;
    std::vector<codestream::TilePartLength> written_;
    QThreadPool pool_;
    std::deque<std::pair<int, QFuture<Coded>>> underway_;
};
