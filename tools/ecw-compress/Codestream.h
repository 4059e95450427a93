#pragma once

#include <QByteArray>
#include <QSize>
#include <cstdint>
#include <vector>

// The pieces of a JPEG 2000 codestream (ISO/IEC 15444-1, annex A) that the compressor moves
// between codestreams: an image is written as one codestream whose tiles were coded apart, each
// as a codestream of its own, so the tiles' tile-parts are cut out of those and put in order
// under one main header. And the JP2 boxes (annex I) around the result.
namespace codestream {

// A codestream cut into its main header and its tile-parts.
struct Pieces {
    // The size of SOC and the main header: the byte offset of the first tile-part.
    int mainHeaderSize = 0;
    // The marker segments between SOC and the first SOT, each whole (marker and length).
    std::vector<QByteArray> mainSegments;
    // Every tile-part whole, from its SOT marker to the end of its data, in stream order.
    std::vector<QByteArray> tileParts;
};

// Cuts `stream` (SOC, the main header, the tile-parts, EOC) into its pieces. Throws
// platform::Error when it is not such a codestream, or a length runs past its end.
Pieces split(const QByteArray& stream);

// The main header for a whole image: SOC, then `segments` of one tile's codestream in their
// order, with the image size in SIZ set to `size` and room for the TLM segments of `tileParts`
// tile-parts (filled by tlm() later, at `tlmOffset`) in place of the tile's own TLM. The tile's
// codestream must have been coded with the image's tile size, so that its SIZ is the image's
// but for the size. Throws platform::Error when SIZ or TLM is missing, or the tile-parts do not
// fit TLM segments.
struct MainHeader {
    QByteArray bytes;
    int tlmOffset = 0;
};
MainHeader mainHeader(const std::vector<QByteArray>& segments, QSize size, int tileParts,
                      int tiles);

// The TLM segments (tile index and length of every tile-part, in stream order), as many as
// 65535-byte segments need; exactly as long as mainHeader() left room for. The tile index takes
// one byte while there are at most 255 tiles, else two.
struct TilePartLength {
    int tile;
    std::uint32_t length;
};
QByteArray tlm(const std::vector<TilePartLength>& parts, int tiles);

// Sets the tile index (Isot) of a tile-part made by split().
void setTileIndex(QByteArray& tilePart, int tile);

// The length of a tile-part (Psot).
std::uint32_t tilePartLength(const QByteArray& tilePart);

// The JP2 boxes before the codestream of an 8-bit sRGB image of `size`: signature, file type,
// header (image header, colour specification), and the codestream box's own header, whose length
// is left 0 (to the end of the file) for jp2cLength() to fill.
QByteArray jp2Boxes(QSize size);
// The offset of the codestream box's length field within jp2Boxes().
int jp2cLengthOffset();
// The codestream box's length field for a codestream of `bytes`.
QByteArray jp2cLength(qint64 bytes);

} // namespace codestream
