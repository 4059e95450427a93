#pragma once

#include <QByteArrayView>
#include <QString>
#include <vector>

namespace platform {

// The ER Mapper text format of raster headers (.ers) and algorithms (.alg): nested blocks
//
//     Name Begin
//     Key = value
//     Key = {
//     lines of a list value
//     }
//     Name End
//
// Indentation, blank lines and line ends (LF or CRLF) do not matter. Names and keys are
// compared without regard to letter case.
struct ErMapperEntry {
    QString key;
    // The text after the '=', trimmed; a list value holds its inner lines joined by '\n'.
    QString value;
    int line = 0; // 1-based, for messages
};

struct ErMapperBlock {
    QString name; // empty for the file itself
    int line = 0;
    std::vector<ErMapperEntry> entries;
    std::vector<ErMapperBlock> blocks;

    // The first entry called `key`, or nullptr.
    const ErMapperEntry* entry(QStringView key) const;
    // The first inner block called `blockName`, or nullptr.
    const ErMapperBlock* block(QStringView blockName) const;
};

// Parses the text of one file. `fileName` only names the file in messages. Throws
// platform::Error ("<file>, line <n>: <what is wrong>") for a line that is neither an entry nor
// a block boundary, an End that does not match its Begin, a block or list left open at the end,
// text that is not UTF-8, or a nesting deeper than 64 blocks.
ErMapperBlock parseErMapperText(QByteArrayView text, const QString& fileName);

// Reads and parses a regular file of at most 16 MB; throws platform::Error when it cannot be
// read, is something else (a folder, a device), is larger, or does not parse.
ErMapperBlock readErMapperFile(const QString& path);

// A value without its surrounding double quotes: everything between the first and the last
// character when both are quotes (inner quotes stay), else the value unchanged.
QString erMapperUnquote(const QString& value);

} // namespace platform
