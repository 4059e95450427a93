#include "model/ProjectFileLimits.h"

#include <QXmlStreamReader>
#include <algorithm>
#include <cstring>

namespace ProjectFileLimits {

namespace {

// Counts attributes without the XML readers, whose own count costs the time that is to be
// saved: `=` outside quoted values in each tag, and each quoted literal of a document type
// declaration (where a list of defaults gives elements attributes they do not spell out).
// Comments, character data sections and processing instructions are skipped. Ill-formed input
// is left for the reader to refuse.
QString attributesWithinLimit(const QByteArray& content) {
    const auto skipPast = [&content](qsizetype from, const char* end) {
        const qsizetype at = content.indexOf(end, from);
        return at < 0 ? content.size() : at + qsizetype(std::strlen(end));
    };
    const qsizetype n = content.size();
    qsizetype i = content.indexOf('<');
    while (i >= 0 && i < n) {
        const QByteArrayView rest = QByteArrayView(content).sliced(i);
        qsizetype next;
        if (rest.startsWith("<!--")) {
            next = skipPast(i + 4, "-->");
        } else if (rest.startsWith("<![CDATA[")) {
            next = skipPast(i + 9, "]]>");
        } else if (rest.startsWith("<?")) {
            next = skipPast(i + 2, "?>");
        } else {
            // A tag, or a declaration with its internal subset (which holds comments of its own).
            const bool declaration = rest.startsWith("<!");
            int count = 0;
            int depth = 0;
            char quote = 0;
            qsizetype j = i + 1;
            for (; j < n; ++j) {
                const char c = content[j];
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                    if (declaration)
                        ++count;
                } else if (declaration && content.sliced(j).startsWith("<!--")) {
                    j = skipPast(j + 4, "-->") - 1;
                } else if (c == '=' && !declaration) {
                    ++count;
                } else if (c == '[') {
                    ++depth;
                } else if (c == ']') {
                    --depth;
                } else if (c == '>' && depth <= 0) {
                    break;
                }
                if (count > MaxAttributes)
                    return QStringLiteral("an element has more than %1 attributes")
                        .arg(MaxAttributes);
            }
            next = j + 1;
        }
        i = content.indexOf('<', next);
    }
    return {};
}

// The streaming reader's pass over the whole text: well-formed, not too deep, and no more nodes
// on each level than its cap. Nodes are counted as the document reader makes them: elements,
// comments, processing instructions, character data sections, entity references, runs of text
// that are not blanks alone, and the document type with its entity and notation declarations.
QString nodesWithinLimits(const QByteArray& content) {
    struct Level {
        int cap;
        const char* what;
    };
    // By the depth of the node's parent: the document itself, the root, a location, ...
    static constexpr Level levels[] = {{MaxOutsideRoot, "nodes outside its root element"},
                                       {MaxLocations, "locations"},
                                       {MaxGalleries, "galleries"},
                                       {MaxPhotos, "photos"},
                                       {MaxInsidePhotos, "nodes inside its photos"}};
    constexpr int deepest = int(std::size(levels)) - 1;
    int counts[deepest + 1] = {};

    QXmlStreamReader reader(content);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        qsizetype nodes = 0;
        switch (token) {
        case QXmlStreamReader::StartElement:
            nodes = depth > 0 ? 1 : 0; // the root is the document's one element
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
        case QXmlStreamReader::EntityReference:
            nodes = 1;
            break;
        case QXmlStreamReader::Characters:
            nodes = reader.isCDATA() || !reader.isWhitespace() ? 1 : 0;
            break;
        case QXmlStreamReader::DTD:
            nodes = 1 + reader.entityDeclarations().size() + reader.notationDeclarations().size();
            break;
        default:
            break;
        }
        const int level = std::min(depth, deepest);
        counts[level] += int(std::min<qsizetype>(nodes, levels[level].cap + 1));
        if (counts[level] > levels[level].cap)
            return QStringLiteral("it holds more than %1 %2")
                .arg(levels[level].cap)
                .arg(QLatin1String(levels[level].what));
        if (token == QXmlStreamReader::StartElement && ++depth > MaxDepth)
            return QStringLiteral("its elements are nested more than %1 deep").arg(MaxDepth);
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    if (reader.hasError())
        return QStringLiteral("%1 (line %2, column %3)")
            .arg(reader.errorString())
            .arg(reader.lineNumber())
            .arg(reader.columnNumber());
    return {};
}

} // namespace

QString check(const QByteArray& content) {
    QString why = attributesWithinLimit(content);
    if (why.isEmpty())
        why = nodesWithinLimits(content);
    return why;
}

} // namespace ProjectFileLimits
