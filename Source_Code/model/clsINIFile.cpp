#include "model/clsINIFile.h"

#include "platform/IniFile.h"

namespace {

// The value is read into a buffer of 50 characters, one of them the terminating zero.
constexpr qsizetype ValueBufferSize = 50;

} // namespace

QString clsINIFile::Value(const QString& Section, const QString& Key) const {
    QString text = platform::IniFile::readValue(Filename_, Section, Key, QString());
    if (text.size() >= ValueBufferSize) {
        text.truncate(ValueBufferSize - 1);
        // Never half a character.
        if (text.back().isHighSurrogate())
            text.chop(1);
    }
    return text;
}

void clsINIFile::Value(const QString& Section, const QString& Key, const QString& Text) {
    platform::IniFile::writeValue(Filename_, Section, Key, Text);
}
