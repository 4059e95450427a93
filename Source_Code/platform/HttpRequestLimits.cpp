/*
 * Applies the transfer limits: followingTimeOut widens the stall and floor windows to fit a long
 * time-out, and TransferWatch judges each progress report against them. The watch keeps the time
 * of the last byte moved for the stall rule, and a thinned deque of (time, bytes) samples for the
 * floor. check expects times and byte counts that never go back.
 */
#include "platform/HttpRequestLimits.h"

#include <algorithm>

namespace platform {

namespace {

// Samples closer together than this add nothing the window's whole seconds could use, and a
// busy transfer reports thousands a second.
constexpr std::chrono::milliseconds kSampleSpacing{250};

} // namespace

HttpLimits HttpLimits::followingTimeOut() const {
    HttpLimits limits = *this;
    // With a time-out of 300 s and the defaults, both windows become 300 s; a time-out of 45 s
    // leaves them at 60.
    if (timeOutSeconds > kDefaultStallSeconds) {
        limits.stallSeconds = std::max(stallSeconds, timeOutSeconds);
        limits.floorSeconds = std::max(floorSeconds, timeOutSeconds);
    }
    return limits;
}

// The defaults give floorBytes_ = 300 x 60 = 18000. A window of zero turns the floor off, and the
// stall limit is never under one second.
TransferWatch::TransferWatch(const HttpLimits& limits, Clock::time_point start)
    : stall_(std::max(1, limits.stallSeconds))
    , window_(std::max(0, limits.floorSeconds))
    , floorBytes_(window_.count() > 0
                      ? qint64(std::max(0, limits.floorBytesPerSecond)) * window_.count()
                      : 0)
    , lastMoved_(start) {
    samples_.push_back({start, 0});
}

TransferWatch::Verdict TransferWatch::check(Clock::time_point now, qint64 moved) {
    // Any progress restarts the stall clock, so the stall test runs only on a report that moved
    // nothing.
    if (moved != moved_) {
        moved_ = moved;
        lastMoved_ = now;
    } else if (now - lastMoved_ >= stall_) {
        return Verdict::Stalled;
    }
    if (floorBytes_ <= 0)
        return Verdict::Going;

    // Only the spacing thins samples. The window start decides which ones are dropped.
    if (now - samples_.back().at >= kSampleSpacing)
        samples_.push_back({now, moved});
    const Clock::time_point windowStart = now - window_;
    while (samples_.size() > 1 && samples_[1].at <= windowStart)
        samples_.pop_front();
    const Sample& base = samples_.front();
    if (base.at > windowStart)
        return Verdict::Going; // the transfer is younger than the window
    // With the defaults, fewer than 18000 bytes since the base sample, taken at least 60 s ago,
    // gives TooSlow.
    return moved - base.moved < floorBytes_ ? Verdict::TooSlow : Verdict::Going;
}

} // namespace platform
