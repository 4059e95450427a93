/*
 * Turns the facts kept about a failed transfer into one plain sentence. HttpFailureReason checks
 * first the causes the transfer found itself: cancel, stall, floor, cap, and file errors. Only the
 * Library cause reaches libraryReason, which maps curl's result code. HttpSizeText gives sizes in
 * the units that read best.
 */
#include "platform/HttpRequestFailure.h"

namespace platform {

namespace {

// Singular only for exactly 1, so 0 gives "0 seconds".
QString secondsText(int seconds) {
    return seconds == 1 ? QStringLiteral("1 second") : QStringLiteral("%1 seconds").arg(seconds);
}

QString libraryReason(const HttpFailure& f) {
    switch (f.code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("The server's name \"%1\" was not found.").arg(f.server);
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("The server \"%1\" could not be reached.").arg(f.server);
    // timeOutReached tells the whole-request time-out apart from an earlier curl time-out, which
    // is reported with the stall limit in f.seconds.
    case CURLE_OPERATION_TIMEDOUT:
        // Connecting has its own limit, the stall limit.
        return f.timeOutReached
                   ? QStringLiteral("The server's answer did not arrive within the time-out of "
                                    "%1.")
                         .arg(secondsText(f.timeOutSeconds))
                   : QStringLiteral("The server did not answer within %1.")
                         .arg(secondsText(f.seconds));
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("The server's certificate is not trusted.");
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("A secure connection to the server could not be made.");
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return QStringLiteral("The server closed the connection.");
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return QStringLiteral("The server's answer could not be understood.");
    // Unlisted codes fall back to curl's error buffer text, or to curl's generic message for the
    // code when that buffer is empty.
    default:
        return QStringLiteral("The transfer failed: %1")
            .arg(f.detail.isEmpty() ? QString::fromUtf8(curl_easy_strerror(f.code)) : f.detail);
    }
}

} // namespace

// Uses the largest unit that divides evenly: 1048576 gives "1 MB", 2048 gives "2 KB", 1536 gives
// "1536 bytes" because 1536 % 1024 is 512.
QString HttpSizeText(qint64 bytes) {
    constexpr qint64 kilo = 1024;
    constexpr qint64 mega = 1024 * 1024;
    if (bytes >= mega && bytes % mega == 0)
        return QStringLiteral("%1 MB").arg(bytes / mega);
    if (bytes >= kilo && bytes % kilo == 0)
        return QStringLiteral("%1 KB").arg(bytes / kilo);
    return bytes == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(bytes);
}

QString HttpFailureReason(const HttpFailure& f) {
    switch (f.cause) {
    case HttpFailure::Cause::Cancelled:
        return QStringLiteral("The transfer was cancelled.");
    case HttpFailure::Cause::Stalled:
        return QStringLiteral("The server did not answer within %1.").arg(secondsText(f.seconds));
    case HttpFailure::Cause::TooSlow:
        return QStringLiteral("The server was too slow: fewer than %1 bytes a second over %2.")
            .arg(f.floorBytesPerSecond)
            .arg(secondsText(f.seconds));
    case HttpFailure::Cause::TooLarge:
        return QStringLiteral("The server's reply was larger than %1.").arg(HttpSizeText(f.cap));
    case HttpFailure::Cause::FileUnreadable:
        return QStringLiteral("The file \"%1\" could not be read.").arg(f.file);
    // The writer's own error text is returned unchanged, with no sentence around it.
    case HttpFailure::Cause::FileUnwritable:
        return f.writeError;
    // Library leaves the switch so that the code-based wording below applies.
    case HttpFailure::Cause::Library:
        break;
    }
    return libraryReason(f);
}

} // namespace platform
