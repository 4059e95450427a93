#pragma once

#include "platform/SafeFile.h"

#include <QRect>
#include <cstdint>
#include <memory>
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
class Jp2TileWriter {
public:
    static constexpr int tileSize = 1024;

    // Sets up the encoder and writes the file's headers to `out` (the caller commits it).
    // `threads` is the number of encoding threads. Throws platform::Error; when writing to
    // `out` failed (a full disk), with out's own error, which names the file and the cause.
    Jp2TileWriter(platform::SafeFile& out, int width, int height, double ratio, int threads);
    ~Jp2TileWriter();
    Jp2TileWriter(const Jp2TileWriter&) = delete;
    Jp2TileWriter& operator=(const Jp2TileWriter&) = delete;

    int tilesAcross() const { return across_; }
    int tilesDown() const { return down_; }
    int resolutions() const { return resolutions_; }
    // The part of the picture that tile `index` covers (row by row from the top left).
    QRect tile(int index) const;

    // Encodes tile `index`; tiles must come in order 0, 1, 2, ... `planes` holds the red, green
    // and blue planes of the tile, tile(index).width() x height() bytes each. Throws
    // platform::Error.
    void writeTile(int index, std::uint8_t* planes);
    // Writes the end of the file after the last tile. Throws platform::Error.
    void finish();

private:
    struct Codec;
    std::unique_ptr<Codec> codec_;
    int width_;
    int height_;
    int across_;
    int down_;
    int resolutions_;
};
