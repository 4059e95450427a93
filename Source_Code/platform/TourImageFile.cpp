#include "platform/TourImageFile.h"

#include "platform/Error.h"

#include <QtEndian>
#include <cstring>

namespace platform::TourImageFile {

namespace {

constexpr char kMagic[8] = {'P', 'R', 'C', 'T', 'O', 'U', 'R', '\x1A'};
constexpr quint32 kVersion = 1;
// Bounds that keep a damaged or hostile header from asking for absurd amounts of memory:
// a panorama of 100 million pixels is far beyond anything the joiner makes.
constexpr quint32 kMaxSide = 65535u * 16u;
constexpr quint64 kMaxPixels = 100'000'000u;

Error damaged(const QString& name, const QString& why) {
    return Error(QStringLiteral("ImgX"),
                 QStringLiteral("%1 is not a readable tour image: %2").arg(name, why));
}

quint32 u32(const QByteArray& b, int at) {
    return qFromBigEndian<quint32>(b.constData() + at);
}

} // namespace

bool isTourImage(const QByteArray& head) {
    return head.size() >= 8 && std::memcmp(head.constData(), kMagic, 8) == 0;
}

QSize readSize(const QByteArray& head, const QString& name) {
    if (!isTourImage(head) || head.size() < kHeaderSize)
        throw damaged(name, QStringLiteral("the header is incomplete"));
    if (u32(head, 8) != kVersion)
        throw damaged(name, QStringLiteral("version %1 is not supported").arg(u32(head, 8)));
    const quint32 w = u32(head, 12);
    const quint32 h = u32(head, 16);
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide || quint64(w) * h > kMaxPixels)
        throw damaged(name, QStringLiteral("the size %1 x %2 is not valid").arg(w).arg(h));
    return QSize(int(w), int(h));
}

QByteArray encode(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const int w = rgb.width();
    const int h = rgb.height();
    QByteArray raw(qsizetype(w) * h * 3, Qt::Uninitialized);
    for (int y = 0; y < h; ++y)
        std::memcpy(raw.data() + qsizetype(y) * w * 3, rgb.constScanLine(y), size_t(w) * 3);
    // Level 1: a scrambled picture is noise to the compressor, so more effort buys nothing.
    const QByteArray payload = qCompress(raw, 1);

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
    const QSize size = readSize(file.left(kHeaderSize), name);
    const quint64 payloadSize = qFromBigEndian<quint64>(file.constData() + 24);
    if (payloadSize != quint64(file.size() - kHeaderSize))
        throw damaged(name, QStringLiteral("the file is truncated or has extra data"));
    const qsizetype rawSize = qsizetype(size.width()) * size.height() * 3;
    if (payloadSize < 4 || u32(file, kHeaderSize) != quint64(rawSize))
        throw damaged(name, QStringLiteral("the pixel data does not match the size"));
    const QByteArray raw = qUncompress(
        reinterpret_cast<const uchar*>(file.constData() + kHeaderSize), qsizetype(payloadSize));
    if (raw.size() != rawSize)
        throw damaged(name, QStringLiteral("the pixel data is damaged"));

    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        throw damaged(name, QStringLiteral("not enough memory for %1 x %2 pixels")
                                .arg(size.width())
                                .arg(size.height()));
    const uchar* src = reinterpret_cast<const uchar*>(raw.constData());
    for (int y = 0; y < size.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x, src += 3)
            row[x] = qRgb(src[0], src[1], src[2]);
    }
    return image;
}

} // namespace platform::TourImageFile
