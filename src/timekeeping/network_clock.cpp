/*
 * Extrapolates the time from the last parsed reply and decides when to ask again. Replies are
 * polled, not pushed: the public queries and Refresh first call Settle, which turns a finished
 * request into a reading or a counted failure.
 */
#include "timekeeping/network_clock.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace ps {

NetworkClock::NetworkClock(TimeEndpoint endpoint, Parser parser, std::function<double()> monotonic)
    : endpoint_(endpoint), parser_(parser), monotonic_(std::move(monotonic)) {}

bool NetworkClock::HasTime() const {
    Settle();
    return reading_.has_value();
}

std::optional<UtcTime> NetworkClock::Now() const {
    Settle();
    if (!reading_) return std::nullopt;
    // With a reading of 12:00:00, 45.9 s later gives 12:00:45, and 200 s later stops at 12:03:00.
    double since = std::clamp(monotonic_() - readAt_, 0.0, kMaxAdvanceSeconds);
    return *reading_ + std::chrono::seconds(static_cast<long long>(std::floor(since)));
}

bool NetworkClock::NeedsReading() const {
    Settle();
    return reading_.has_value() && monotonic_() - readAt_ >= kRereadAfterSeconds;
}

void NetworkClock::KeepFresh(TimeSource& source) {
    if (!url_.empty() && NeedsReading()) Refresh(source, url_);
}

std::shared_ptr<TimeReply> NetworkClock::Refresh(TimeSource& source, const std::string& url) {
    // Settling first clears a finished request, so callers join only one that is still open.
    Settle();
    url_ = url;
    if (inFlight_) return inFlight_;
    if (failures_ > 0 && monotonic_() < retryAt_) return nullptr;
    inFlight_ = source.Get(endpoint_, url);
    ++sent_;
    return inFlight_;
}

void NetworkClock::Settle() const {
    if (!inFlight_ || !inFlight_->done) return;
    std::shared_ptr<TimeReply> reply = std::move(inFlight_);
    inFlight_.reset();
    std::optional<UtcTime> parsed = reply->ok ? parser_(reply->body) : std::nullopt;
    if (parsed) {
        reading_ = parsed;
        readAt_ = monotonic_();
        lastText_ = reply->body;
        failures_ = 0;
        ++readings_;
        return;
    }
    if (reply->ok)
        eng::Debug::LogWarning("network time: the reply is not a time: \"" + reply->body.substr(0, 60) +
                               "\"");
    // A failure leaves the old reading in place, so Now keeps answering from it.
    ++failures_;
    // The first failure waits 1 s, the fourth 8 s, and the seventh would wait 64 s but is capped
    // at 60.
    retryAt_ = monotonic_() + std::min(60.0, std::pow(2.0, failures_ - 1));
}

void NetworkClock::Reset() {
    inFlight_.reset();
    reading_.reset();
    lastText_.clear();
    failures_ = 0;
    readings_ = 0;
}

}  // namespace ps
