#pragma once

#include <QByteArrayView>
#include <QtGlobal>
#include <functional>

namespace platform {

// Inflating a zlib stream from outside data whose inflated size is declared beforehand: the
// output is handed on in pieces and never exceeds the declared size, whatever the stream holds,
// so that a small hostile stream cannot make a large output.
namespace BoundedInflate {

enum class Outcome {
    // The stream ended after exactly the declared number of bytes.
    Whole,
    // The stream, or the data holding it, ended before the declared number of bytes.
    EndsShort,
    // The stream holds more than the declared number of bytes; inflating stopped at that
    // number.
    RunsOver,
    // The stream is not valid zlib data.
    Corrupt,
};

struct Result {
    Outcome outcome = Outcome::Corrupt;
    // The bytes handed to the sink: never more than the declared size.
    qint64 produced = 0;
};

// Receives `size` inflated bytes. Each piece is `pieceSize` bytes long, except the last one,
// which may be shorter (at the declared size, or where the stream ends early).
using Sink = std::function<void(const uchar* bytes, qsizetype size)>;

// Inflates `stream` (zlib format, as compress() writes it) expecting `declared` bytes, handing
// them on in pieces of `pieceSize` bytes (pieceSize > 0). Bytes after the end of the stream are
// ignored. Memory: one piece, whatever the stream or the declared size.
Result inflate(QByteArrayView stream, qint64 declared, qsizetype pieceSize, const Sink& sink);

} // namespace BoundedInflate
} // namespace platform
