#pragma once

#include <QtGlobal>
#include <chrono>
#include <deque>

namespace platform {

// Limits shared by both kinds of transfer. Bytes count in both directions together: the request
// sent and the reply received.
struct HttpLimits {
    static constexpr int kDefaultStallSeconds = 60;
    static constexpr int kDefaultFloorBytesPerSecond = 300;
    static constexpr int kDefaultFloorSeconds = 60;

    // Whole seconds for the whole transfer; 0 (or less) sets no total limit.
    int timeOutSeconds = 0;
    // A transfer that moves no byte for this long is ended as failed, whatever the time-out;
    // connecting counts as moving nothing.
    int stallSeconds = kDefaultStallSeconds;
    // The floor: a transfer that moves fewer than floorBytesPerSecond x floorSeconds bytes over
    // any floorSeconds once it has run that long is ended as too slow, so that a server that
    // trickles a byte now and then cannot hold a transfer without a time-out for ever.
    int floorBytesPerSecond = kDefaultFloorBytesPerSecond;
    int floorSeconds = kDefaultFloorSeconds;

    // These limits with a time-out longer than the default stall limit honoured: the stall limit
    // and the floor's window grow to the time-out (never shrink), so a server may think for as
    // long as it was given before it answers. A time-out of 60 or less, or none, changes nothing.
    HttpLimits followingTimeOut() const;
};

// Watches one transfer against its stall rule and its floor. The caller reports the bytes moved
// so far whenever it learns of them (at least about once a second while nothing moves) with the
// time; the clock is the caller's, so a test can drive it.
class TransferWatch {
public:
    using Clock = std::chrono::steady_clock;
    enum class Verdict { Going, Stalled, TooSlow };

    TransferWatch(const HttpLimits& limits, Clock::time_point start);

    // `moved`: bytes moved so far, never fewer than at the last call. Stalled when no byte moved
    // for the stall limit; else TooSlow when the floor's window has passed and fewer bytes than
    // the floor asks moved within it.
    Verdict check(Clock::time_point now, qint64 moved);

    std::chrono::seconds stallLimit() const { return stall_; }

private:
    struct Sample {
        Clock::time_point at;
        qint64 moved;
    };

    std::chrono::seconds stall_;
    std::chrono::seconds window_;
    qint64 floorBytes_;
    Clock::time_point lastMoved_;
    qint64 moved_ = 0;
    // Enough of the transfer's history to find how much moved over the last window: the oldest
    // sample is the newest one at or before the window's start.
    std::deque<Sample> samples_;
};

} // namespace platform
