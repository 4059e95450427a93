/*
 * Converts between QString and Windows-1252 bytes. byteOf maps one UTF-16 unit to its byte, or -1,
 * and is shared by all three encoders. encode stops at the first unit it cannot map, and
 * encodeWith gives each missing code point to a callback. decode maps every byte.
 */
#include "platform/Windows1252.h"

#include <array>

namespace platform::Windows1252 {

namespace {

// The characters of bytes 0x80..0x9F.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

int byteOf(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == c)
            return 0x80 + static_cast<int>(i);
    // Surrogates and every other character without a byte in the code page land here.
    return -1;
}

// Encodes `text`, handing each code point the code page lacks to `other`.
template <typename Other>
QByteArray encodeWith(const QString& text, Other other) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        const int b = byteOf(c);
        if (b >= 0) {
            out.append(static_cast<char>(b));
            continue;
        }
        char32_t point = 0xFFFD;
        // A valid surrogate pair is joined into one code point and both units are consumed, so an
        // emoji becomes one "?" or one reference.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            point = QChar::surrogateToUcs4(c, text.at(++i).unicode());
        else if (!QChar::isSurrogate(c))
            point = c;
        other(out, point);
    }
    return out;
}

} // namespace

QByteArray encodeReplacing(const QString& text) {
    return encodeWith(text, [](QByteArray& out, char32_t) { out.append('?'); });
}

QByteArray encodeAsXml(const QString& text) {
    return encodeWith(text, [](QByteArray& out, char32_t point) {
        out.append("&#").append(QByteArray::number(quint32(point))).append(';');
    });
}

Encoded encode(const QString& text) {
    Encoded out;
    out.bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Works unit by unit, so an emoji reports the index of its high surrogate.
        const int b = byteOf(text.at(i).unicode());
        if (b < 0) {
            out.unencodable = i;
            return out;
        }
        out.bytes.append(static_cast<char>(b));
    }
    return out;
}

QString decode(const QByteArray& bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = QChar(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t(b));
    }
    return text;
}

} // namespace platform::Windows1252
