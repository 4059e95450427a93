#include "Jp2TileWriter.h"

#include "Fail.h"

#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

namespace {

int resolutionsFor(int width, int height) {
    int levels = 1;
    const int longer = std::max(width, height);
    while ((longer >> (levels - 1)) > 256 && (1 << levels) <= Jp2TileWriter::tileSize)
        ++levels;
    return levels;
}

// Tiles coded at once. Each tile's encoder runs its code-block coding on every thread, but its
// rate allocation and packet writing on one: a second encoder fills the cores meanwhile. Each
// holds about 25 MB (its tile as 32-bit samples, its code-blocks); a third would be a little
// faster still but take the whole build past its memory goal.
constexpr int tilesAtOnce = 2;

} // namespace

Jp2TileWriter::Jp2TileWriter(platform::SafeFile& out, int width, int height, double ratio,
                             int threads)
    : out_(out)
    , width_(width)
    , height_(height)
    , across_((width + tileSize - 1) / tileSize)
    , down_((height + tileSize - 1) / tileSize)
    , coding_{resolutionsFor(width, height), ratio} {
    threadsPerTile_ = std::max(1, threads);
    pool_.setMaxThreadCount(std::min(tilesAtOnce, threadsPerTile_));

    // A small blank tile coded with the same parameters gives the main header's segments (the
    // coding style and quantisation as OpenJPEG writes them) and their size.
    const QSize probeSize(std::min(width, 64), std::min(height, 64));
    const std::vector<std::uint8_t> blank(3 * probeSize.width() * probeSize.height(), 0);
    const QByteArray probe = tilecodec::encode(coding_, probeSize, blank.data(),
                                               tilecodec::tileRate(coding_, probeSize, 0, 1, 0), 1);
    const codestream::Pieces pieces = codestream::split(probe);
    tileHeader_ = pieces.mainHeaderSize;
    tileParts_ = int(pieces.tileParts.size());

    const QSize size(width, height);
    const int tiles = across_ * down_;
    const QByteArray boxes = codestream::jp2Boxes(size);
    const codestream::MainHeader header =
        codestream::mainHeader(pieces.mainSegments, size, tiles * tileParts_, tiles);
    codestreamAt_ = boxes.size();
    tlmAt_ = boxes.size() + header.tlmOffset;
    imageHeader_ = int(boxes.size() + header.bytes.size());
    write(boxes);
    write(header.bytes);
}

Jp2TileWriter::~Jp2TileWriter() {
    for (auto& [index, future] : underway_)
        future.waitForFinished();
}

QRect Jp2TileWriter::tile(int index) const {
    const int x = (index % across_) * tileSize;
    const int y = (index / across_) * tileSize;
    return QRect(x, y, std::min(tileSize, width_ - x), std::min(tileSize, height_ - y));
}

void Jp2TileWriter::writeTile(int index, std::vector<std::uint8_t> planes) {
    const QSize size = tile(index).size();
    const float rate =
        tilecodec::tileRate(coding_, size, imageHeader_, across_ * down_, tileHeader_);
    // One tile more than are coded at once waits in the pool, so that an encoder that is done
    // starts on it at once, even while an older tile is still being coded.
    while (int(underway_.size()) > pool_.maxThreadCount() ||
           (!underway_.empty() && underway_.front().second.isFinished()))
        writeOldest();
    underway_.emplace_back(
        index, QtConcurrent::run(&pool_,
                                 [coding = coding_, size, rate, planes = std::move(planes),
                                  threads = threadsPerTile_]() -> Coded {
                                     try {
                                         return {tilecodec::encode(coding, size, planes.data(),
                                                                   rate, threads),
                                                 QString()};
                                     } catch (const platform::Error& e) {
                                         return {QByteArray(), e.description()};
                                     } catch (const std::bad_alloc&) {
                                         return {QByteArray(), QStringLiteral("out of memory")};
                                     }
                                 }));
}

void Jp2TileWriter::writeOldest() {
    const auto [index, future] = underway_.front();
    const Coded coded = future.result();
    underway_.pop_front();
    if (!coded.error.isEmpty())
        fail(QStringLiteral("cannot encode tile %1: %2").arg(index).arg(coded.error));
    codestream::Pieces pieces = codestream::split(coded.stream);
    for (QByteArray& part : pieces.tileParts) {
        codestream::setTileIndex(part, index);
        written_.push_back({index, codestream::tilePartLength(part)});
        write(part);
    }
}

void Jp2TileWriter::finish() {
    while (!underway_.empty())
        writeOldest();
    // The main header kept room for this many tile-part lengths.
    if (written_.size() != std::size_t(across_ * down_ * tileParts_))
        fail(QStringLiteral("the JPEG 2000 encoder wrote %1 tile-parts where %2 were expected")
                 .arg(written_.size())
                 .arg(across_ * down_ * tileParts_));
    write(QByteArray("\xFF\xD9", 2));
    const qint64 end = out_.position();
    seek(tlmAt_);
    write(codestream::tlm(written_, across_ * down_));
    seek(codestream::jp2cLengthOffset());
    write(codestream::jp2cLength(end - codestreamAt_));
}

void Jp2TileWriter::write(const QByteArray& bytes) {
    if (!out_.write(bytes))
        fail(QStringLiteral("cannot write the JPEG 2000 file"));
}

void Jp2TileWriter::seek(qint64 offset) {
    if (!out_.seek(offset))
        fail(QStringLiteral("cannot write the JPEG 2000 file"));
}

void Jp2TileWriter::fail(const QString& what) const {
    // A failed write is the cause of whatever follows it.
    if (!out_.error().isEmpty())
        ecwcompress::fail(out_.error());
    ecwcompress::fail(what);
}
