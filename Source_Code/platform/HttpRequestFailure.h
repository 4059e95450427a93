#pragma once

#include <QString>
#include <curl/curl.h>

namespace platform {

// How a transfer ended without its whole reply: the transfer's own reasons, which come first,
// and what the HTTP library said.
struct HttpFailure {
    enum class Cause {
        Library,   // see `code`
        Cancelled, // an event handler asked to stop
        Stalled,   // nothing moved for `seconds`
        TooSlow,   // fewer than `floorBytesPerSecond` a second over `seconds`
        TooLarge,  // the reply grew past `cap` bytes
        FileUnreadable,
        FileUnwritable,
    };
    Cause cause = Cause::Library;
    CURLcode code = CURLE_OK;
    // The server as the user named it ("www.example.com", "127.0.0.1:8080").
    QString server;
    int seconds = 0;
    int floorBytesPerSecond = 0;
    qint64 cap = 0;
    // The transfer's total time-out in seconds (0: none) and whether it had run that long, to
    // tell the time-out from a connection that could not be made in time.
    int timeOutSeconds = 0;
    bool timeOutReached = false;
    // The file sent, or what writing the received one failed with.
    QString file;
    QString writeError;
    // The library's own words, kept for failures that have no plain reason here.
    QString detail;
};

// The reason a user reads, one sentence in plain words ("The server's certificate is not
// trusted."); the one place where the library's codes become words.
QString HttpFailureReason(const HttpFailure& failure);

// A size as a user reads it: "1 MB", "500 MB", "4 KB", "100 bytes".
QString HttpSizeText(qint64 bytes);

} // namespace platform
