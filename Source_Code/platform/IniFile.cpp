/*
 * Reads and rewrites single values of an INI file by treating its whole text as a list of lines.
 * readLines turns the file into lines and records which line end it used, sectionOf and keyOf
 * classify each line, and same compares names ignoring case and surrounding blanks. readValue
 * scans only the first section whose name matches. writeValue edits the line list in memory and
 * passes the whole new text to SafeFile::writeAll.
 */
#include "platform/IniFile.h"

#include "platform/Error.h"
#include "platform/SafeFile.h"

#include <QFile>
#include <QStringList>
#include <optional>

namespace platform {

namespace {

// A file's lines, plus the line end to write them back with: CRLF when the file holds any CRLF or
// is empty or missing, otherwise LF.
struct Lines {
    QStringList lines;
    bool crlf = true;
};

// The file's lines without their ends; an empty set for a missing file, nothing when the file
// exists but cannot be read.
std::optional<Lines> readLines(const QString& path) {
    QFile file(path);
    if (!file.exists())
        return Lines{};
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    // These three leading bytes are dropped so they do not become part of the first header or key
    // name.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    Lines out;
    out.crlf = bytes.isEmpty() || bytes.contains("\r\n");
    if (bytes.isEmpty())
        return out;
    // Only one final newline is chopped, so "a\r\nb\r\n" splits into "a" and "b" with no empty
    // last line, while "a\n\n" still keeps its blank line.
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    for (const QByteArray& line : bytes.split('\n'))
        out.lines.append(QString::fromUtf8(line.endsWith('\r') ? line.chopped(1) : line));
    return out;
}

// The section named by a "[name]" line.
std::optional<QString> sectionOf(const QString& line) {
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return std::nullopt;
    // Text after the first "]" is ignored, so "[Main] ; note" names the section "Main"; a line
    // with "[" but no "]" is not a header.
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return std::nullopt;
    return t.mid(1, close - 1).trimmed();
}

// The key of a "key=value" line.
std::optional<QString> keyOf(const QString& line) {
    const QString t = line.trimmed();
    // A line starting with ";" is a comment even when it holds a "=".
    if (t.startsWith(QLatin1Char(';')))
        return std::nullopt;
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq < 0)
        return std::nullopt;
    return t.left(eq).trimmed();
}

bool same(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

bool hasLineBreak(const QString& s) {
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

} // namespace

QString IniFile::readValue(const QString& file, const QString& section, const QString& key,
                           const QString& defaultValue) {
    const std::optional<Lines> content = readLines(file);
    if (!content)
        return defaultValue;
    bool inSection = false;
    for (const QString& line : content->lines) {
        if (const std::optional<QString> s = sectionOf(line)) {
            // Any header after the matching section ends the search, so a later section with the
            // same name is never read.
            if (inSection)
                break;
            inSection = same(*s, section);
            continue;
        }
        if (!inSection)
            continue;
        const std::optional<QString> k = keyOf(line);
        if (!k || !same(*k, key))
            continue;
        // The value is everything after the first "=". For the line ` name = " a b " ` the value
        // is ` a b `: the quotes come off after the outer trim, and the blanks inside them stay.
        QString value = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) &&
            value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return defaultValue;
}

bool IniFile::writeValue(const QString& file, const QString& section, const QString& key,
                         const QString& value) {
    // A line break would split the entry across lines, a "]" would end the header early and a "="
    // would cut the key short, so each would be read back as something else.
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value) ||
        section.contains(QLatin1Char(']')) || key.contains(QLatin1Char('=')))
        return false;
    std::optional<Lines> content = readLines(file);
    if (!content)
        return false;
    QStringList& lines = content->lines;
    const QString entry = key + QLatin1Char('=') + value;

    qsizetype sectionStart = -1; // index of the header line
    qsizetype insertAt = -1;     // after the section's last entry
    bool written = false;
    // The scan stops after a replacement or at the header that follows the matching section.
    // insertAt tracks the last key line, so comments and blank lines that close the section stay
    // after a new entry.
    for (qsizetype i = 0; i < lines.size() && !written; ++i) {
        if (const std::optional<QString> s = sectionOf(lines.at(i))) {
            if (sectionStart >= 0)
                break;
            if (same(*s, section)) {
                sectionStart = i;
                insertAt = i + 1;
            }
            continue;
        }
        if (sectionStart < 0)
            continue;
        if (const std::optional<QString> k = keyOf(lines.at(i))) {
            if (same(*k, key)) {
                lines[i] = entry;
                written = true;
            } else {
                insertAt = i + 1;
            }
        }
    }
    // Example: with lines "[A]", "x=1" and "; c", writing key y gives insertAt 2, so y lands
    // before the comment. With no [A] at all, the header and the entry go at the end.
    if (!written && sectionStart >= 0) {
        lines.insert(insertAt, entry);
    } else if (!written) {
        lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        lines.append(entry);
    }

    // Every line, the last one included, is written with the single chosen end.
    const QByteArray end = content->crlf ? "\r\n" : "\n";
    QByteArray text;
    for (const QString& line : lines)
        text += line.toUtf8() + end;
    // SafeFile::writeAll reports failure by throwing platform::Error, which becomes the false
    // return.
    try {
        SafeFile::writeAll(file, text);
        return true;
    } catch (const Error&) {
        return false;
    }
}

} // namespace platform
