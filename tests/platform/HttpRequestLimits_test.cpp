// The rules that end a transfer, driven by a clock of the test's own: the stall limit, the floor
// and how a long time-out stretches them; and the plain words a user reads for each failure.
#include "platform/HttpRequestFailure.h"
#include "platform/HttpRequestLimits.h"

#include <functional>
#include <gtest/gtest.h>

using platform::HttpFailure;
using platform::HttpLimits;
using platform::TransferWatch;
using Verdict = TransferWatch::Verdict;

namespace {

// Returns the limits after followingTimeOut, so each case runs with the values a long time-out has
// stretched, as a transfer would use them.
HttpLimits limits(int stall, int floorBytes, int floorSeconds, int timeOut = 0) {
    HttpLimits l;
    l.stallSeconds = stall;
    l.floorBytesPerSecond = floorBytes;
    l.floorSeconds = floorSeconds;
    l.timeOutSeconds = timeOut;
    return l.followingTimeOut();
}

// How run ended: the verdict and the whole second at which it came. The defaults mean the watch
// never ended the transfer.
struct Ending {
    Verdict verdict = Verdict::Going;
    int second = -1; // -1: still going after the last second fed
};

// Feeds the bytes moved by each second, four reports a second, until the watch ends the
// transfer or `seconds` have passed.
Ending run(const HttpLimits& l, const std::function<qint64(double)>& movedBy, int seconds = 600) {
    // A value-initialised time_point is the clock's epoch, so every moment is a fixed offset from
    // it and no real time passes.
    const TransferWatch::Clock::time_point start{};
    TransferWatch watch(l, start);
    // Quarter q is at q/4 seconds, so 600 seconds take 2400 checks. movedBy gives the running
    // total of bytes by that moment, not the bytes of one quarter.
    for (int quarter = 1; quarter <= seconds * 4; ++quarter) {
        const double at = quarter / 4.0;
        const auto now = start + std::chrono::milliseconds(quarter * 250);
        const Verdict v = watch.check(now, movedBy(at));
        // The second is truncated, so a verdict at 60.25 s reports 60.
        if (v != Verdict::Going)
            return {v, static_cast<int>(at)};
    }
    return {};
}

} // namespace

TEST(TransferWatch, EndsAStalledOrTricklingTransferAndNothingFaster) {
    const qint64 mb = 1024 * 1024;
    // Each case pairs limits (stall seconds, floor bytes a second, floor window, time-out) with a
    // running byte total and the verdict and second expected. Worked: at 299 bytes a second the 60
    // s window closes with 17940 bytes against the 18000 needed, so TooSlow at second 60. At 300
    // bytes a second the floor is met exactly, and the transfer runs all 600 seconds.
    const struct {
        const char* what;
        HttpLimits limits;
        std::function<qint64(double)> movedBy;
        Verdict verdict;
        int second;
    } cases[] = {
        {"silent: the stall limit", limits(60, 300, 60), [](double) { return 0; }, Verdict::Stalled,
         60},
        {"a byte a second: below the floor once its window has passed", limits(60, 300, 60),
         [](double t) { return qint64(t); }, Verdict::TooSlow, 60},
        {"299 bytes a second", limits(60, 300, 60), [](double t) { return qint64(t * 299); },
         Verdict::TooSlow, 60},
        {"300 bytes a second keeps going", limits(60, 300, 60),
         [](double t) { return qint64(t * 300); }, Verdict::Going, -1},
        {"a megabyte at once, then a byte a second", limits(60, 300, 60),
         [mb](double t) { return t < 1 ? 0 : mb + qint64(t); }, Verdict::TooSlow, 61},
        {"a short window for tests", limits(60, 300, 1), [](double t) { return qint64(t * 5); },
         Verdict::TooSlow, 1},
        {"no floor: a byte a second goes on", limits(60, 0, 60), [](double t) { return qint64(t); },
         Verdict::Going, -1},
        {"a time-out of 120 s: silent that long", limits(60, 300, 60, 120),
         [](double) { return 0; }, Verdict::Stalled, 120},
        {"a time-out of 120 s: trickling that long", limits(60, 300, 60, 120),
         [](double t) { return qint64(t); }, Verdict::TooSlow, 120},
    };
    // The megabyte case shows that a burst does not excuse a trickle after it: it still ends
    // TooSlow, at second 61. With a 120 s time-out, both the silent and the trickling cases last
    // until second 120.
    for (const auto& c : cases) {
        const Ending e = run(c.limits, c.movedBy);
        EXPECT_EQ(e.verdict, c.verdict) << c.what;
        EXPECT_EQ(e.second, c.second) << c.what;
    }
}

// Library failures are keyed by the curl code. The server's name appears where the code is about
// finding or reaching it, and curl's own detail text appears only for a code with no sentence of
// its own. The program's own causes draw on the seconds, floor, cap, file name or the write
// error's text.
TEST(HttpFailureReason, SaysWhyInPlainWords) {
    // CURLE_OPERATION_TIMEDOUT reads two ways: with timeOutReached false it names the 60 seconds
    // without an answer, and with it true it names the 30-second time-out.
    const auto library = [](CURLcode code, bool timeOutReached = false) {
        HttpFailure f;
        f.code = code;
        f.server = QStringLiteral("upload.example.com:8080");
        f.seconds = 60;
        f.timeOutSeconds = timeOutReached ? 30 : 0;
        f.timeOutReached = timeOutReached;
        f.detail = QStringLiteral("curl's own words");
        return f;
    };
    // own fills every field each cause might use, so each case shows which field its sentence
    // takes.
    const auto own = [](HttpFailure::Cause cause) {
        HttpFailure f;
        f.cause = cause;
        f.seconds = 60;
        f.floorBytesPerSecond = 300;
        // 1024 * 1024 appears in the sentence as 1 MB.
        f.cap = 1024 * 1024;
        f.file = QStringLiteral("/tmp/g.ecw");
        f.writeError = QStringLiteral("No space left on device");
        return f;
    };
    using Cause = HttpFailure::Cause;
    const struct {
        HttpFailure failure;
        const char* reason;
    } cases[] = {
        {library(CURLE_COULDNT_RESOLVE_HOST),
         "The server's name \"upload.example.com:8080\" was not found."},
        {library(CURLE_COULDNT_CONNECT),
         "The server \"upload.example.com:8080\" could not be reached."},
        {library(CURLE_OPERATION_TIMEDOUT), "The server did not answer within 60 seconds."},
        {library(CURLE_OPERATION_TIMEDOUT, true),
         "The server's answer did not arrive within the time-out of 30 seconds."},
        {library(CURLE_PEER_FAILED_VERIFICATION), "The server's certificate is not trusted."},
        {library(CURLE_SSL_CONNECT_ERROR), "A secure connection to the server could not be made."},
        {library(CURLE_GOT_NOTHING), "The server closed the connection."},
        {library(CURLE_RECV_ERROR), "The server closed the connection."},
        {library(CURLE_PARTIAL_FILE), "The server closed the connection."},
        {library(CURLE_WEIRD_SERVER_REPLY), "The server's answer could not be understood."},
        {library(CURLE_OUT_OF_MEMORY), "The transfer failed: curl's own words"},
        {own(Cause::Cancelled), "The transfer was cancelled."},
        {own(Cause::Stalled), "The server did not answer within 60 seconds."},
        {own(Cause::TooSlow), "The server was too slow: fewer than 300 bytes a second over 60 "
                              "seconds."},
        {own(Cause::TooLarge), "The server's reply was larger than 1 MB."},
        {own(Cause::FileUnreadable), "The file \"/tmp/g.ecw\" could not be read."},
        {own(Cause::FileUnwritable), "No space left on device"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::HttpFailureReason(c.failure), QString::fromUtf8(c.reason));

    // 500 MB and 4096 (exactly 4 KB) are whole units. 1500000 is not a whole number of KB (about
    // 1464.8), so it stays in bytes, and 1 takes the singular.
    EXPECT_EQ(platform::HttpSizeText(500LL * 1024 * 1024), QStringLiteral("500 MB"));
    EXPECT_EQ(platform::HttpSizeText(4096), QStringLiteral("4 KB"));
    EXPECT_EQ(platform::HttpSizeText(1500000), QStringLiteral("1500000 bytes"));
    EXPECT_EQ(platform::HttpSizeText(1), QStringLiteral("1 byte"));
}
