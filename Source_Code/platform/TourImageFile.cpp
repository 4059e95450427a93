/*
 * Writes and reads the tour image container. encode packs an RGB picture as tight 3-byte rows,
 * wraps them with qCompress at level 0 and puts the 32-byte header in front. decode checks the
 * header through readSize, then the payload length, the raw-length prefix and the inflation bound,
 * all before it allocates the picture. It then fills the picture from the whole rows that
 * BoundedInflate hands back. Writer and reader share tooLarge, so every picture that encode takes
 * also passes readSize.
 */
#include "platform/TourImageFile.h"

#include "platform/BoundedInflate.h"

#include <QtEndian>
#include <cstring>

namespace platform::TourImageFile {

namespace {

constexpr char kMagic[8] = {'P', 'R', 'C', 'T', 'O', 'U', 'R', '\x1A'};
constexpr quint32 kVersion = 1;
constexpr quint32 kMaxSide = 65535u * 16u;
// No deflate stream inflates to more than 1032 times its own length: a payload too short to
// hold the declared rows ends early, and is refused before the picture is allocated.
constexpr qint64 kMaxInflation = 1032;

// Callers check the length first: readSize checks it against kHeaderSize, and decode checks for a
// payload of at least 4 bytes.
quint32 u32(const QByteArray& b, int at) {
    return qFromBigEndian<quint32>(b.constData() + at);
}

Unreadable damaged(const QString& name, const QString& why) {
    return Unreadable(name, QStringLiteral("the file is damaged (%1)").arg(why));
}

// Whether a picture of `w` x `h` pixels is larger than a tour holds: the writer and the reader
// draw the line at the same place.
bool tooLarge(quint64 w, quint64 h) {
    // The sides are tested first, so the product is formed only for sides up to kMaxSide and stays
    // well inside 64 bits. With kMaxPixels at 32 << 20, a 8192 x 4096 picture is exactly the limit
    // and passes, while 8193 x 4096 is refused.
    return w > kMaxSide || h > kMaxSide || w * h > quint64(kMaxPixels);
}

QString megapixels() {
    return QString::number(kMaxPixels >> 20);
}

} // namespace

// The description carries the file name, and reason_ keeps the bare reason for callers that word
// the message their own way.
Unreadable::Unreadable(const QString& name, const QString& reason)
    : Error(QStringLiteral("ImgX"),
            QStringLiteral("%1 is not a readable tour image: %2").arg(name, reason))
    , reason_(reason) {}

bool isTourImage(const QByteArray& head) {
    return head.size() >= 8 && std::memcmp(head.constData(), kMagic, 8) == 0;
}

QSize readSize(const QByteArray& head, const QString& name) {
    // The checks run in this order: magic and header length, version, zero sides, size. Only the
    // size check throws Unreadable without the "damaged" wording.
    if (!isTourImage(head) || head.size() < kHeaderSize)
        throw damaged(name, QStringLiteral("its header is incomplete"));
    if (u32(head, 8) != kVersion)
        throw damaged(name,
                      QStringLiteral("version %1 is not one this program reads").arg(u32(head, 8)));
    const quint32 w = u32(head, 12);
    const quint32 h = u32(head, 16);
    if (w < 1 || h < 1)
        throw damaged(name,
                      QStringLiteral("its size of %1 x %2 pixels is not valid").arg(w).arg(h));
    if (tooLarge(w, h))
        throw Unreadable(name, QStringLiteral("the panorama is too large (%1 x %2 pixels, where a "
                                              "tour holds at most %3 megapixels)")
                                   .arg(w)
                                   .arg(h)
                                   .arg(megapixels()));
    return QSize(int(w), int(h));
}

QByteArray encode(const QImage& image) {
    const int w = image.width();
    const int h = image.height();
    if (tooLarge(quint64(w), quint64(h)))
        throw Error(QStringLiteral("ImgX"),
                    QStringLiteral("The panorama of %1 x %2 pixels is too large to keep as a tour, "
                                   "which holds at most %3 megapixels")
                        .arg(w)
                        .arg(h)
                        .arg(megapixels()));
    // The rows are copied one by one because QImage pads each scan line to a multiple of 4 bytes:
    // a 5-pixel row is 15 bytes of data in a 16-byte line.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    QByteArray raw(qsizetype(w) * h * 3, Qt::Uninitialized);
    for (int y = 0; y < h; ++y)
        std::memcpy(raw.data() + qsizetype(y) * w * 3, rgb.constScanLine(y), size_t(w) * 3);
    // Stored, not deflated: a tour is written scrambled, which is noise to any compressor, and
    // deflating noise only costs time (the stream stays zlib, so every reader takes it as is).
    const QByteArray payload = qCompress(raw, 0);

    // The header is zero-filled, so the reserved field at offset 20 stays 0.
    QByteArray file(kHeaderSize, '\0');
    std::memcpy(file.data(), kMagic, 8);
    qToBigEndian<quint32>(kVersion, file.data() + 8);
    qToBigEndian<quint32>(quint32(w), file.data() + 12);
    qToBigEndian<quint32>(quint32(h), file.data() + 16);
    qToBigEndian<quint64>(quint64(payload.size()), file.data() + 24);
    file += payload;
    return file;
}

QImage decode(const QByteArray& file, const QString& name) {
    // A file shorter than the header is refused inside readSize, so the later reads at offset 24
    // and at kHeaderSize stay in bounds.
    const QSize size = readSize(file.left(kHeaderSize), name);
    const quint64 payloadSize = qFromBigEndian<quint64>(file.constData() + 24);
    const quint64 present = quint64(file.size() - kHeaderSize);
    if (payloadSize > present)
        throw damaged(name, QStringLiteral("its data end early"));
    if (payloadSize < present)
        throw damaged(name, QStringLiteral("it has data past its end"));
    const qsizetype rowSize = qsizetype(size.width()) * 3;
    const qint64 rawSize = qint64(rowSize) * size.height();
    // The prefix that qCompress writes is the raw length, and it must equal width x height x 3.
    // For example, a 4 x 2 picture needs 24.
    if (payloadSize < 4 || u32(file, kHeaderSize) != quint64(rawSize))
        throw damaged(name, QStringLiteral("its pixel data do not match its size"));
    const QByteArrayView stream(file.constData() + kHeaderSize + 4, qsizetype(payloadSize) - 4);
    // A 100-byte stream yields at most 103,200 bytes, so a 300 x 200 picture (180,000 bytes) is
    // refused here without allocating.
    if (rawSize > kMaxInflation * stream.size())
        throw damaged(name, QStringLiteral("its pixel data end early"));

    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        throw Unreadable(name, QStringLiteral("there is not enough memory for %1 x %2 pixels")
                                   .arg(size.width())
                                   .arg(size.height()));
    int y = 0;
    const BoundedInflate::Result inflated =
        BoundedInflate::inflate(stream, rawSize, rowSize, [&](const uchar* src, qsizetype bytes) {
            if (bytes != rowSize)
                return; // the last, partial row of data that end early: refused below
            // Whole rows arrive top to bottom, so y advances once per row, and qRgb makes each
            // pixel opaque.
            QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y++));
            for (int x = 0; x < size.width(); ++x, src += 3)
                row[x] = qRgb(src[0], src[1], src[2]);
        });
    switch (inflated.outcome) {
    case BoundedInflate::Outcome::Whole:
        return image;
    case BoundedInflate::Outcome::EndsShort:
        throw damaged(name, QStringLiteral("its pixel data end early"));
    case BoundedInflate::Outcome::RunsOver:
        throw damaged(name, QStringLiteral("its pixel data run past its size"));
    // Corrupt leaves the switch and reaches the throw below it.
    case BoundedInflate::Outcome::Corrupt:
        break;
    }
    throw damaged(name, QStringLiteral("its pixel data are corrupt"));
}

} // namespace platform::TourImageFile
