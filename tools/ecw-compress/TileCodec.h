#pragma once

#include <QByteArray>
#include <QSize>
#include <cstdint>

// One tile of an image coded by OpenJPEG as a codestream of its own, so that several tiles can
// be coded at once (OpenJPEG codes the tiles of one codestream strictly one after another, and a
// third of each tile's time, its rate allocation and packet writing, runs on one thread).
//
// Every tile is coded with the same parameters as the image's own tiles would be: 1024 x 1024
// tiles, RPCL with one tile-part per resolution, one quality layer, irreversible 9/7 with the
// colour transform (reversible 5/3 for a ratio of 1, lossless), 64 x 64 code-blocks, TLM and PLT
// markers. A tile's origin in the image is a multiple of 1024, so its resolution levels,
// code-blocks and precincts are those of a tile at the origin: its tile-parts are the image's
// tile-parts but for the tile index.
namespace tilecodec {

// The side of the image's tiles, which start at its origin.
inline constexpr int tileSize = 1024;

struct Coding {
    int resolutions = 1;
    double ratio = 1; // compression ratio of the whole image; 1 or less for lossless
};

// Codes a tile of `size` (`planes`: red, green and blue, width x height bytes each) as one
// codestream, its one quality layer at OpenJPEG's `rate` (see tileRate; ignored when lossless),
// with `threads` threads. Thread-safe. Throws platform::Error.
QByteArray encode(const Coding& coding, QSize size, const std::uint8_t* planes, float rate,
                  int threads);

// The rate at which a tile of `size`, coded on its own, gets the bytes that it gets in an
// encoder of the whole image at `coding.ratio`. OpenJPEG gives each tile the bytes of its
// samples divided by the ratio, less an equal share of the bytes before the first tile-part
// (`imageHeader` over `tiles` tiles); a tile coded on its own bears its own header
// (`tileHeader`) alone.
float tileRate(const Coding& coding, QSize size, int imageHeader, int tiles, int tileHeader);

} // namespace tilecodec
