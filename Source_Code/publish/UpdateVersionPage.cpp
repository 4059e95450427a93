/*
 * Parses the server's version page line by line, then compares its three numbers with the
 * program's own in order.
 */
#include "publish/UpdateVersionPage.h"

#include <QRegularExpression>
#include <QStringList>
#include <tuple>

namespace {

std::optional<int> versionNumber(const QString& line) {
    // Allowing at most five digits keeps toInt from overflowing. "99999" matches here but is then
    // refused by the 32767 check.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    if (!digits.match(line).hasMatch())
        return std::nullopt;
    const int n = line.toInt();
    if (n > 32767)
        return std::nullopt;
    return n;
}

} // namespace

std::optional<UpdateVersionPage> readUpdateVersionPage(const QByteArray& bytes) {
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = QString::fromUtf8(bytes).split(lineEnd);
    // A line end closes a line; it does not open another.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.size() < 4)
        return std::nullopt;
    UpdateVersionPage page;
    int* const numbers[] = {&page.major, &page.minor, &page.revision};
    QStringList texts;
    // Each number is stored through the pointer array. The trimmed text is kept as it was, so
    // "007" sets 7 but stays "007" in version.
    for (int i = 0; i < 3; ++i) {
        const QString text = lines.at(i).trimmed();
        const std::optional<int> n = versionNumber(text);
        if (!n)
            return std::nullopt;
        *numbers[i] = *n;
        texts.append(text);
    }
    page.version = texts.join(QLatin1Char('.'));
    page.message = lines.at(3);
    return page;
}

bool isNewerThanOwn(const UpdateVersionPage& page) {
    // std::tie compares lexicographically: 1.2.0 is newer than 1.1.12, and 1.1.12 itself is not
    // newer.
    return std::tie(page.major, page.minor, page.revision) >
           std::tie(OwnMajor, OwnMinor, OwnRevision);
}
