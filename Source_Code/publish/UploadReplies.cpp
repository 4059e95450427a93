/*
 * Pulls the user id, upload id and message out of a log-in reply by 1-based positions. It also
 * turns an upload id text into the number that later requests send.
 */
#include "publish/UploadReplies.h"

#include <limits>

namespace {

// InStr: the 1-based position of the first `what` in `text`, 0 when there is none.
qsizetype inStr(const QString& text, const QString& what) {
    // indexOf gives -1 for no match, so a missing text comes out as 0.
    return text.indexOf(what) + 1;
}

} // namespace

UploadLoginReply frmUpload_ParseLogin(const QString& R, const QString& uploadIdIn) {
    UploadLoginReply reply;
    reply.uploadId = uploadIdIn;
    reply.success = R.contains(QStringLiteral("Success"));
    if (!reply.success)
        return reply;

    const qsizetype a = inStr(R, QStringLiteral("USERID="));
    const qsizetype b = inStr(R, QStringLiteral(" UPLOADID="));
    // For "Success USERID=42 UPLOADID=7 MSG:hi": a = 9, b = 18, so length = 18 - 9 - 7 = 2, and
    // mid(15, 2) gives "42".
    const qsizetype length = b - a - 7;
    if (length < 0)
        return reply;
    reply.userId = R.mid(a + 7 - 1, length);

    if (uploadIdIn.isEmpty()) {
        const qsizetype c = inStr(R, QStringLiteral("UPLOADID="));
        // In the same example, c = 19 and the size is 35, so right(35 - 19 - 8 = 8) gives "7
        // MSG:hi".
        QString id = R.right(R.size() - c - 8);
        const qsizetype p = inStr(id, QStringLiteral("MSG:"));
        // In that example, p = 3, so the id becomes "7 " with its trailing blank;
        // frmUpload_UploadIdNumber trims it. A "MSG:" at p = 1 is not cut.
        if (p > 1)
            id = id.left(p - 1);
        reply.uploadId = id;
    }

    const qsizetype m = inStr(R, QStringLiteral("MSG:"));
    // m = 30 in the example, so mid(33) gives "hi".
    if (m > 0)
        reply.message = R.mid(m + 4 - 1);
    return reply;
}

std::optional<qint32> frmUpload_UploadIdNumber(const QString& uploadId) {
    const QString text = uploadId.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // Only ASCII digits pass, so a sign that toLongLong would accept is refused first.
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // Digit strings too long for qint64 fail with ok false. Every value outside 1..2147483647 is
    // refused.
    if (!ok || value < 1 || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(value);
}
