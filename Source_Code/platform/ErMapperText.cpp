/*
 * Turns the bytes of an ER Mapper header or algorithm into a tree of ErMapperBlock, each holding
 * its entries and inner blocks in file order. readErMapperFile checks and reads the file, then
 * parseErMapperText decodes it as UTF-8 and walks it line by line, keeping a stack of the blocks
 * still open and a pointer to the list value being gathered. Every error throws platform::Error
 * through fail, naming the file and the 1-based line; entry and block then search the parsed tree.
 */
#include "platform/ErMapperText.h"

#include "platform/Error.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace platform {

namespace {

// The root counts as one open block, so the check before each push allows 64 nested blocks and
// fails on the 65th.
constexpr int maxDepth = 64;
constexpr qint64 maxFileSize = 16 * 1024 * 1024;

[[noreturn]] void fail(const QString& fileName, int line, const QString& what) {
    throw Error(QStringLiteral("ER Mapper file"),
                QStringLiteral("%1, line %2: %3").arg(fileName).arg(line).arg(what));
}

// "Name Begin" / "Name End": the name, or an empty view when the line is neither.
QStringView boundaryName(QStringView line, QLatin1StringView keyword) {
    // Example: "Raster Begin" gives "Raster"; "RasterBegin" gives nothing, since a space must come
    // before the keyword; "X = Begin" gives nothing because of the '=', so the line is read as an
    // entry whose value is Begin.
    if (!line.endsWith(keyword, Qt::CaseInsensitive))
        return {};
    const QStringView name = line.first(line.size() - keyword.size());
    if (name.isEmpty() || !name.back().isSpace())
        return {};
    const QStringView trimmed = name.trimmed();
    for (QChar c : trimmed)
        if (c.isSpace() || c == QLatin1Char('='))
            return {};
    return trimmed;
}

} // namespace

const ErMapperEntry* ErMapperBlock::entry(QStringView key) const {
    for (const ErMapperEntry& e : entries)
        if (e.key.compare(key, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

const ErMapperBlock* ErMapperBlock::block(QStringView blockName) const {
    for (const ErMapperBlock& b : blocks)
        if (b.name.compare(blockName, Qt::CaseInsensitive) == 0)
            return &b;
    return nullptr;
}

ErMapperBlock parseErMapperText(QByteArrayView text, const QString& fileName) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(text);
    if (decoder.hasError())
        fail(fileName, 1, QStringLiteral("the file is not UTF-8 text"));
    if (decoded.contains(QChar(0)))
        fail(fileName, 1, QStringLiteral("the file holds binary data"));

    ErMapperBlock root;
    // The open blocks, innermost last; each points into its parent's vector, which is not
    // touched again until the block is closed.
    std::vector<ErMapperBlock*> open{&root};
    ErMapperEntry* list = nullptr; // a "Key = {" value still being collected
    int lineNo = 0;

    for (QStringView raw : QStringView(decoded).split(QLatin1Char('\n'))) {
        ++lineNo;
        const QStringView line = raw.trimmed();
        // Inside a list only a line that is exactly "}" ends it; any other line, even "Name End",
        // becomes a line of the value, and blank lines are dropped. Since every line comes here
        // while list is set, nothing is added to the vector it points into.
        if (list) {
            if (line == QLatin1String("}")) {
                list = nullptr;
            } else if (!line.isEmpty()) {
                if (!list->value.isEmpty())
                    list->value += QLatin1Char('\n');
                list->value += line;
            }
            continue;
        }
        if (line.isEmpty())
            continue;

        if (const QStringView name = boundaryName(line, QLatin1String("Begin")); !name.isEmpty()) {
            if (open.size() > maxDepth)
                fail(fileName, lineNo, QStringLiteral("blocks are nested too deeply"));
            ErMapperBlock& block = open.back()->blocks.emplace_back();
            block.name = name.toString();
            block.line = lineNo;
            open.push_back(&block);
            continue;
        }
        if (const QStringView name = boundaryName(line, QLatin1String("End")); !name.isEmpty()) {
            if (open.size() == 1)
                fail(fileName, lineNo,
                     QStringLiteral("\"%1 End\" without a matching Begin").arg(name));
            if (open.back()->name.compare(name, Qt::CaseInsensitive) != 0)
                fail(fileName, lineNo,
                     QStringLiteral("\"%1 End\" where \"%2 End\" was expected")
                         .arg(name, open.back()->name));
            open.pop_back();
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // eq > 0 rejects a line that starts with '=' (no key); a key holding a space, such as "My
        // Key = 1", fails below as well.
        const QStringView key = eq > 0 ? line.first(eq).trimmed() : QStringView();
        bool keyIsWord = !key.isEmpty();
        for (QChar c : key)
            keyIsWord = keyIsWord && !c.isSpace();
        if (!keyIsWord)
            fail(fileName, lineNo,
                 QStringLiteral("expected \"Name = value\", \"Name Begin\" or \"Name End\", "
                                "found \"%1\"")
                     .arg(line.left(80)));
        // The root takes only blocks: every entry must stand inside a named block.
        if (open.size() == 1)
            fail(fileName, lineNo, QStringLiteral("\"%1\" stands outside any block").arg(key));
        ErMapperEntry& e = open.back()->entries.emplace_back();
        e.key = key.toString();
        e.line = lineNo;
        const QStringView value = line.sliced(eq + 1).trimmed();
        // Only a value of exactly "{" opens a list; "{ a }" on one line stays a plain value.
        if (value == QLatin1String("{"))
            list = &e;
        else
            e.value = value.toString();
    }
    if (list)
        fail(fileName, list->line,
             QStringLiteral("the list of \"%1\" is not closed").arg(list->key));
    if (open.size() > 1)
        fail(fileName, open.back()->line,
             QStringLiteral("\"%1 Begin\" has no matching End").arg(open.back()->name));
    return root;
}

ErMapperBlock readErMapperFile(const QString& path) {
    // Only a regular file: a device or a pipe could be endless or never answer.
    const QFileInfo info(path);
    // A missing path passes this test and fails in open below, with the system's message.
    if (info.exists() && !info.isFile())
        throw Error(QStringLiteral("ER Mapper file"),
                    QStringLiteral("cannot read %1: it is not a regular file").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("ER Mapper file"),
                    QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    if (file.size() > maxFileSize)
        throw Error(QStringLiteral("ER Mapper file"),
                    QStringLiteral("%1 is too large for a header or algorithm").arg(path));
    // Reading one byte past the limit catches a file that grew after the size check.
    const QByteArray text = file.read(maxFileSize + 1);
    if (file.error() != QFileDevice::NoError || text.size() > maxFileSize)
        throw Error(QStringLiteral("ER Mapper file"),
                    QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    return parseErMapperText(text, path);
}

QString erMapperUnquote(const QString& value) {
    // A lone quote (size 1) stays as it is; two quotes give an empty value.
    if (value.size() >= 2 && value.front() == QLatin1Char('"') && value.back() == QLatin1Char('"'))
        return value.sliced(1, value.size() - 2);
    return value;
}

} // namespace platform
