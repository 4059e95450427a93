/*
 * Parses the bytes of a registry export into keys below HKEY_LOCAL_MACHINE with their values.
 * decode turns the bytes into text according to the byte-order mark. logicalLines rejoins wrapped
 * hex lists. parseRegFile then walks the lines, tracking the current section, and hands each value
 * line to parseValueLine. That function uses quoted, hexBytes and littleEndian32 to build the
 * stored type and data.
 */
#include "platform/RegFile.h"

#include <QStringDecoder>
#include <QStringList>
#include <optional>

namespace platform {

namespace {

// The byte-order mark is stripped before decoding; text without a mark is read as UTF-8.
QString decode(const QByteArray& content) {
    if (content.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE)(content.mid(2));
    if (content.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE)(content.mid(2));
    if (content.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(content.mid(3));
    return QString::fromUtf8(content);
}

// A quoted text starting at `pos` (on the opening quote); on success `pos` is just past the
// closing quote.
std::optional<QString> quoted(const QString& line, qsizetype& pos) {
    if (pos >= line.size() || line.at(pos) != QLatin1Char('"'))
        return std::nullopt;
    QString text;
    for (qsizetype i = pos + 1; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('"')) {
            pos = i + 1;
            return text;
        }
        if (c == QLatin1Char('\\') && i + 1 < line.size() &&
            (line.at(i + 1) == QLatin1Char('\\') || line.at(i + 1) == QLatin1Char('"'))) {
            text += line.at(++i);
            continue;
        }
        text += c;
    }
    return std::nullopt;
}

std::optional<QByteArray> hexBytes(const QString& list) {
    QByteArray bytes;
    // Spaces and tabs are removed first, so "hex:" with nothing after it gives zero bytes. Each
    // comma-separated item must be one or two hex digits: "100" and an empty item between two
    // commas both reject the whole list.
    const QString compact = QString(list).remove(QLatin1Char(' ')).remove(QLatin1Char('\t'));
    if (compact.isEmpty())
        return bytes;
    for (const QString& item : compact.split(QLatin1Char(','))) {
        bool ok = false;
        const uint b = item.toUInt(&ok, 16);
        if (!ok || item.size() > 2)
            return std::nullopt;
        bytes.append(static_cast<char>(b));
    }
    return bytes;
}

// Least significant byte first; for example, 0x12345678 gives the bytes 78 56 34 12.
QByteArray littleEndian32(quint32 v) {
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return bytes;
}

std::optional<SettingsStore::Value> parseValueLine(const QString& line) {
    SettingsStore::Value value;
    qsizetype pos = 0;
    // For @, the name stays empty and parsing goes straight to the '='.
    if (line.startsWith(QLatin1Char('@'))) {
        pos = 1;
    } else {
        const std::optional<QString> name = quoted(line, pos);
        if (!name)
            return std::nullopt;
        value.name = *name;
    }
    while (pos < line.size() && line.at(pos).isSpace())
        ++pos;
    if (pos >= line.size() || line.at(pos) != QLatin1Char('='))
        return std::nullopt;
    ++pos;
    while (pos < line.size() && line.at(pos).isSpace())
        ++pos;
    const QString rest = line.mid(pos).trimmed();

    // Any text after the closing quote rejects the line. The stored data is the UTF-8 text plus
    // one zero byte.
    if (rest.startsWith(QLatin1Char('"'))) {
        qsizetype p = 0;
        const std::optional<QString> text = quoted(rest, p);
        if (!text || p != rest.size())
            return std::nullopt;
        value.type = ValueType::String;
        value.data = text->toUtf8();
        value.data.append('\0');
        return value;
    }
    // One to eight hex digits are allowed; dword:0000000a becomes 0a 00 00 00.
    if (rest.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
        const QString digits = rest.mid(6);
        bool ok = false;
        const uint number = digits.toUInt(&ok, 16);
        if (!ok || digits.isEmpty() || digits.size() > 8)
            return std::nullopt;
        value.type = ValueType::Number;
        value.data = littleEndian32(number);
        return value;
    }
    if (rest.startsWith(QLatin1String("hex"), Qt::CaseInsensitive)) {
        qsizetype colon = rest.indexOf(QLatin1Char(':'));
        if (colon < 0)
            return std::nullopt;
        const QString kind = rest.left(colon);
        // Plain hex is Binary; hex(<n>) stores n, read as hex, as the type, so hex(2) gives type
        // 2.
        if (kind.compare(QLatin1String("hex"), Qt::CaseInsensitive) == 0) {
            value.type = ValueType::Binary;
        } else if (kind.startsWith(QLatin1String("hex("), Qt::CaseInsensitive) &&
                   kind.endsWith(QLatin1Char(')'))) {
            bool ok = false;
            value.type = static_cast<int>(kind.mid(4, kind.size() - 5).toUInt(&ok, 16));
            if (!ok)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
        const std::optional<QByteArray> bytes = hexBytes(rest.mid(colon + 1));
        if (!bytes)
            return std::nullopt;
        value.data = *bytes;
        return value;
    }
    return std::nullopt;
}

// The lines of the file, with hex lists that regedit wrapped ("...,\" + next line) joined.
QStringList logicalLines(const QString& text) {
    QStringList lines;
    QString pending;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        const bool continued =
            line.endsWith(QLatin1Char('\\')) &&
            (pending.size() > 0 || line.contains(QLatin1String("=hex"), Qt::CaseInsensitive));
        if (continued) {
            line.chop(1);
            pending += line;
            continue;
        }
        lines.append(pending + line);
        pending.clear();
    }
    // A list whose last line still ends in a backslash is kept rather than dropped.
    if (!pending.isEmpty())
        lines.append(pending);
    return lines;
}

} // namespace

std::vector<RegFileKey> parseRegFile(const QByteArray& content) {
    static const QLatin1String root("HKEY_LOCAL_MACHINE");
    std::vector<RegFileKey> keys;
    RegFileKey* current = nullptr;
    for (const QString& line : logicalLines(decode(content))) {
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // Every section header resets the key, so values under a skipped header (another root,
            // a deletion, a malformed line) are dropped.
            current = nullptr;
            if (!line.endsWith(QLatin1Char(']')))
                continue;
            const QString section = line.mid(1, line.size() - 2);
            if (!section.startsWith(root, Qt::CaseInsensitive))
                continue;
            QString path = section.mid(root.size());
            // The root must be followed by a backslash or by nothing. The bare root gives an empty
            // path, and a longer name such as HKEY_LOCAL_MACHINEX is skipped.
            if (!path.isEmpty() && !path.startsWith(QLatin1Char('\\')))
                continue;
            path.remove(0, 1);
            keys.push_back({path, {}});
            // The pointer is set again after each push_back, the only place the vector grows, so
            // it never points at moved elements. Repeated sections become separate entries and are
            // not merged.
            current = &keys.back();
            continue;
        }
        if (!current)
            continue;
        std::optional<SettingsStore::Value> value = parseValueLine(line);
        if (!value)
            continue;
        // Names match without regard to case; a repeat keeps the first entry's place and name but
        // takes the new type and data.
        auto same = std::find_if(current->values.begin(), current->values.end(),
                                 [&](const SettingsStore::Value& v) {
                                     return v.name.compare(value->name, Qt::CaseInsensitive) == 0;
                                 });
        if (same != current->values.end()) {
            same->type = value->type;
            same->data = value->data;
        } else {
            current->values.push_back(std::move(*value));
        }
    }
    return keys;
}

} // namespace platform
