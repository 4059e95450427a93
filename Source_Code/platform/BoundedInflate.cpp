#include "platform/BoundedInflate.h"

#include <algorithm>
#include <climits>
#include <vector>
#include <zlib.h>

namespace platform::BoundedInflate {

namespace {

// zlib counts its input in unsigned ints: a longer stream is fed to it in parts of this size.
constexpr qint64 kInputPart = qint64(1) << 30;

class Stream {
public:
    explicit Stream(QByteArrayView data)
        : next_(reinterpret_cast<const Bytef*>(data.data()))
        , left_(data.size()) {
        ok_ = inflateInit(&z_) == Z_OK;
    }
    ~Stream() {
        if (ok_)
            inflateEnd(&z_);
    }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    bool ok() const { return ok_; }
    bool inputUsedUp() const { return z_.avail_in == 0 && left_ == 0; }

    // Inflates into `out` (room > 0 bytes); gives zlib's code and sets `got` to the bytes made.
    int step(uchar* out, qsizetype room, qsizetype& got) {
        if (z_.avail_in == 0 && left_ > 0) {
            const qint64 part = std::min(left_, kInputPart);
            z_.next_in = const_cast<Bytef*>(next_);
            z_.avail_in = uInt(part);
            next_ += part;
            left_ -= part;
        }
        z_.next_out = out;
        z_.avail_out = uInt(room);
        const int code = ::inflate(&z_, Z_NO_FLUSH);
        got = room - qsizetype(z_.avail_out);
        return code;
    }

private:
    z_stream z_{};
    const Bytef* next_;
    qint64 left_;
    bool ok_ = false;
};

// What a code other than Z_OK and Z_STREAM_END says: the data ran out, or they are not zlib.
Outcome stopped(int code, const Stream& stream) {
    return code == Z_BUF_ERROR && stream.inputUsedUp() ? Outcome::EndsShort : Outcome::Corrupt;
}

} // namespace

Result inflate(QByteArrayView data, qint64 declared, qsizetype pieceSize, const Sink& sink) {
    Result result;
    Stream stream(data);
    if (!stream.ok())
        return result;
    std::vector<uchar> piece(static_cast<size_t>(pieceSize));
    qsizetype filled = 0;
    const auto handOn = [&] {
        if (filled > 0)
            sink(piece.data(), filled);
        result.produced += filled;
        filled = 0;
    };

    // Never more room than the declared size leaves: a stream that holds more stops here.
    while (result.produced + filled < declared) {
        const qsizetype room =
            qsizetype(std::min<qint64>(pieceSize - filled, declared - result.produced - filled));
        qsizetype got = 0;
        const int code =
            stream.step(piece.data() + filled, std::min<qsizetype>(room, INT_MAX), got);
        filled += got;
        if (filled == pieceSize || result.produced + filled == declared)
            handOn();
        if (code == Z_STREAM_END) {
            handOn();
            result.outcome = result.produced == declared ? Outcome::Whole : Outcome::EndsShort;
            return result;
        }
        if (code != Z_OK) {
            handOn();
            result.outcome = stopped(code, stream);
            return result;
        }
    }

    // All declared bytes are made: the stream must end here, without one byte more.
    for (;;) {
        uchar extra = 0;
        qsizetype got = 0;
        const int code = stream.step(&extra, 1, got);
        if (got > 0) {
            result.outcome = Outcome::RunsOver;
            return result;
        }
        if (code == Z_STREAM_END) {
            result.outcome = Outcome::Whole;
            return result;
        }
        if (code != Z_OK) {
            result.outcome = stopped(code, stream);
            return result;
        }
    }
}

} // namespace platform::BoundedInflate
