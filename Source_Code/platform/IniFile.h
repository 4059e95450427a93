#pragma once

#include <QString>

namespace platform {

// The INI-file service: one value of an INI file read or written at a time.
//
// A file is lines of "[section]" headers, "key=value" entries and anything else (comments
// starting with ";", blank lines), read as UTF-8. Section and key names ignore letter case and
// the blanks around them; the first matching section and key count.
class IniFile {
public:
    // The value, blanks around it removed and one pair of enclosing double quotes taken off; or
    // `defaultValue` when the file, the section or the key is missing or unreadable.
    static QString readValue(const QString& file, const QString& section, const QString& key,
                             const QString& defaultValue);

    // Sets the key's value: its line is replaced, or a new line is added after the section's
    // last entry, or the section with the key is added at the end of the file (which is made
    // when missing). Every other line stays as it was, and the file keeps its line ends (CRLF
    // for a new file). The file is replaced whole or not at all.
    // Returns false, changing nothing, when the file cannot be read or written, or when a name
    // or the value holds a line break, the section name a "]" or the key name a "=", which
    // the file could not hold as one entry.
    static bool writeValue(const QString& file, const QString& section, const QString& key,
                           const QString& value);
};

} // namespace platform
