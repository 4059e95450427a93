/*
 * Cuts JPEG 2000 codestreams into their main header segments and tile-parts by following each
 * segment's length field, then reassembles tiles coded apart under one main header. mainHeader()
 * takes the image size into SIZ and leaves zeroed room where TLM was. tlm() later fills exactly
 * that room, because both size the TLM through the same entry helpers. The JP2 boxes are written
 * with a zero codestream-box length, and jp2cLength() supplies the value to patch in at
 * jp2cLengthOffset() once the codestream is complete. Every error throws through fail().
 */
#include "Codestream.h"

#include "Fail.h"

#include <QString>

using ecwcompress::fail;

namespace codestream {

namespace {

// These are the standard JPEG 2000 marker codes, read and written big-endian.
constexpr std::uint16_t SOC = 0xFF4F;
constexpr std::uint16_t SOT = 0xFF90;
constexpr std::uint16_t EOC = 0xFFD9;
constexpr std::uint16_t SIZ = 0xFF51;
constexpr std::uint16_t TLM = 0xFF55;

// A marker segment's length field counts itself but not the marker: at most 65535.
constexpr int maxSegmentLength = 65535;

// Reads `size` bytes big-endian, so FF 4F gives 0xFF4F. Callers check the range first.
std::uint32_t readBig(const QByteArray& bytes, qsizetype at, int size) {
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | std::uint8_t(bytes[at + i]);
    return value;
}

// Writes the low `size` bytes of value from the last byte back. Higher bytes are dropped.
void putBig(QByteArray& bytes, qsizetype at, std::uint32_t value, int size) {
    for (int i = size - 1; i >= 0; --i, value >>= 8)
        bytes[at + i] = char(value & 0xFF);
}

void appendBig(QByteArray& bytes, std::uint32_t value, int size) {
    bytes.append(size, '\0');
    putBig(bytes, bytes.size() - size, value, size);
}

[[noreturn]] void damaged(const char* what) {
    fail(QStringLiteral("the JPEG 2000 encoder's output is damaged: %1").arg(QLatin1String(what)));
}

std::uint16_t markerOf(const QByteArray& segment) {
    return std::uint16_t(readBig(segment, 0, 2));
}

// A tile index needs one byte up to 255 tiles and two above. The 4 is the 32-bit tile-part length.
int tlmEntrySize(int tiles) {
    return (tiles > 255 ? 2 : 1) + 4;
}

int tlmEntriesPerSegment(int tiles) {
    // Four bytes of each segment's length go to the length field itself, Ztlm and Stlm. For
    // example, with 100 tiles, (65535 - 4) / 5 = 13106 entries fit.
    return (maxSegmentLength - 4) / tlmEntrySize(tiles);
}

int tlmSize(int tileParts, int tiles) {
    const int perSegment = tlmEntriesPerSegment(tiles);
    const int segments = (tileParts + perSegment - 1) / perSegment;
    // Each segment adds 6 bytes: the marker, length, Ztlm and Stlm. For example, 20000 tile-parts
    // of 300 tiles give entries of 6 bytes and 10921 per segment, so 2 segments and 12 + 120000 =
    // 120012 bytes.
    return segments * 6 + tileParts * tlmEntrySize(tiles);
}

} // namespace

Pieces split(const QByteArray& stream) {
    if (stream.size() < 2 || readBig(stream, 0, 2) != SOC)
        damaged("no start of codestream");
    Pieces pieces;
    qsizetype at = 2;
    for (;;) {
        if (at + 4 > stream.size())
            damaged("the main header runs past the end");
        const std::uint32_t marker = readBig(stream, at, 2);
        if (marker == SOT)
            break;
        // The length field counts itself but not the marker, hence the 2 added. A field below 2
        // fails the size < 4 check.
        const qsizetype size = 2 + readBig(stream, at + 2, 2);
        if ((marker & 0xFF00) != 0xFF00 || size < 4 || at + size > stream.size())
            damaged("a main header segment runs past the end");
        pieces.mainSegments.push_back(stream.mid(at, size));
        at += size;
    }
    pieces.mainHeaderSize = int(at);
    for (;;) {
        if (at + 2 > stream.size())
            damaged("no end of codestream");
        const std::uint32_t marker = readBig(stream, at, 2);
        if (marker == EOC)
            return pieces;
        // A tile-part needs 12 bytes for its SOT segment before Psot can be read.
        if (marker != SOT || at + 12 > stream.size())
            damaged("a tile-part does not start with SOT");
        // Psot at offset 6 counts from the SOT marker to the end of the tile-part's data. A Psot
        // of 0 fails the < 14 check.
        const qsizetype length = readBig(stream, at + 6, 4);
        if (length < 14 || at + length > stream.size())
            damaged("a tile-part runs past the end");
        pieces.tileParts.push_back(stream.mid(at, length));
        at += length;
    }
}

MainHeader mainHeader(const std::vector<QByteArray>& segments, QSize size, int tileParts,
                      int tiles) {
    const int perSegment = tlmEntriesPerSegment(tiles);
    // Ztlm is one byte, so at most 256 TLM segments can be numbered.
    if ((tileParts + perSegment - 1) / perSegment > 256)
        fail(QStringLiteral("the image has too many tiles for its tile-part index"));
    MainHeader header;
    appendBig(header.bytes, SOC, 2);
    bool sized = false;
    for (const QByteArray& s : segments) {
        // Width and height sit at offsets 6 and 10: marker, Lsiz, then the 2-byte Rsiz.
        if (markerOf(s) == SIZ && s.size() >= 14) {
            QByteArray siz = s;
            putBig(siz, 6, std::uint32_t(size.width()), 4);
            putBig(siz, 10, std::uint32_t(size.height()), 4);
            header.bytes += siz;
            sized = true;
        } else if (markerOf(s) == TLM) {
            header.tlmOffset = int(header.bytes.size());
            // The reserved zeros come from the same formula tlm() follows, so its output
            // overwrites exactly these bytes.
            header.bytes.append(tlmSize(tileParts, tiles), '\0');
        } else {
            header.bytes += s;
        }
    }
    // SOC comes first, so an offset of 0 is no TLM.
    if (!sized || header.tlmOffset == 0)
        fail(QStringLiteral("the JPEG 2000 encoder's main header lacks SIZ or TLM"));
    return header;
}

QByteArray tlm(const std::vector<TilePartLength>& parts, int tiles) {
    const int perSegment = tlmEntriesPerSegment(tiles);
    const int indexSize = tlmEntrySize(tiles) - 4;
    QByteArray out;
    // z numbers the segments in Ztlm, and each segment takes at most perSegment entries.
    for (std::size_t first = 0, z = 0; first < parts.size(); first += perSegment, ++z) {
        const std::size_t n = std::min(parts.size() - first, std::size_t(perSegment));
        appendBig(out, TLM, 2);
        // 4 covers Ltlm, Ztlm and Stlm, and the marker is not counted.
        appendBig(out, std::uint32_t(4 + n * tlmEntrySize(tiles)), 2);
        appendBig(out, std::uint32_t(z), 1);
        // Stlm: the size of the tile index (ST), 32-bit lengths (SP = 1).
        appendBig(out, (indexSize == 1 ? 0x10 : 0x20) | 0x40, 1);
        for (std::size_t i = first; i < first + n; ++i) {
            appendBig(out, std::uint32_t(parts[i].tile), indexSize);
            appendBig(out, parts[i].length, 4);
        }
    }
    return out;
}

void setTileIndex(QByteArray& tilePart, int tile) {
    putBig(tilePart, 4, std::uint32_t(tile), 2);
}

std::uint32_t tilePartLength(const QByteArray& tilePart) {
    return readBig(tilePart, 6, 4);
}

QByteArray jp2Boxes(QSize size) {
    QByteArray b;
    // Signature box.
    appendBig(b, 12, 4);
    // The signature box is 12 bytes: its length, type and the fixed signature word.
    b += "jP  ";
    appendBig(b, 0x0D0A870A, 4);
    // File type: brand jp2, minor version 0, compatible with jp2.
    appendBig(b, 20, 4);
    b += "ftypjp2 ";
    appendBig(b, 0, 4);
    b += "jp2 ";
    // Header: image header (three 8-bit unsigned components, compressed with JPEG 2000, the
    // colour space known, no intellectual property box) and the colour specification (sRGB).
    appendBig(b, 8 + 22 + 15, 4);
    b += "jp2h";
    appendBig(b, 22, 4);
    b += "ihdr";
    appendBig(b, std::uint32_t(size.height()), 4);
    appendBig(b, std::uint32_t(size.width()), 4);
    appendBig(b, 3, 2);
    // The bit depth is stored as bits minus one, so 7 means 8-bit unsigned. The next 7 is the
    // compression type.
    appendBig(b, 7, 1);
    appendBig(b, 7, 1);
    appendBig(b, 0, 1);
    appendBig(b, 0, 1);
    appendBig(b, 15, 4);
    b += "colr";
    appendBig(b, 1, 1);
    appendBig(b, 0, 1);
    appendBig(b, 0, 1);
    appendBig(b, 16, 4);
    // The codestream box; its length follows when the codestream is complete.
    appendBig(b, 0, 4);
    b += "jp2c";
    return b;
}

int jp2cLengthOffset() {
    // This is the sum of the signature (12), file type (20) and header (45) boxes, where the jp2c
    // box's length field begins.
    return 12 + 20 + 45;
}

QByteArray jp2cLength(qint64 bytes) {
    QByteArray b;
    // A codestream too large for a 32-bit box length keeps 0: the box runs to the end of file.
    appendBig(b, bytes + 8 <= 0xFFFFFFFFll ? std::uint32_t(bytes + 8) : 0, 4);
    return b;
}

} // namespace codestream
