#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Windows-1252, the code page in which the upload server reads form fields and writes its
// replies. Bytes 0x00..0x7F and 0xA0..0xFF are the characters of the same number; 0x80..0x9F
// hold the code page's typographic characters (€, curly quotes, dashes, ...) and, for its five
// unassigned bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D), the control characters of the same number,
// so every byte has a character and back.
namespace Windows1252 {

struct Encoded {
    QByteArray bytes;
    // Index in the text of the first character that the code page cannot hold, -1 when none;
    // `bytes` is then incomplete and must not be sent.
    qsizetype unencodable = -1;
    bool ok() const { return unencodable < 0; }
};

// Never replaces a character: one the code page lacks (a Greek letter, an emoji) is reported.
Encoded encode(const QString& text);

// Replaces each character the code page lacks (each code point: an emoji is one) by "?", for a
// text that only names something, such as a file name.
QByteArray encodeReplacing(const QString& text);

// For XML text: each character the code page lacks becomes a character reference ("&#321;" for
// "Ł"), which an XML reader turns back into the character, so nothing is lost. Only for XML
// whose every character outside the code page stands in an attribute value or in element text,
// where references are allowed. A lone surrogate, which no text can hold, becomes "&#65533;".
QByteArray encodeAsXml(const QString& text);

QString decode(const QByteArray& bytes);

} // namespace Windows1252
} // namespace platform
