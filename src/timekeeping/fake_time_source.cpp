/*
 * Answers time requests from memory. Get only counts the request and queues an unfinished reply;
 * Poll counts the queue down, fills in the replies that are due and marks them done. A body comes
 * from the one set for the endpoint, or else is written from the hand-set clock.
 */
#include "timekeeping/fake_time_source.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ps {

FakeTimeSource::FakeTimeSource(std::function<double()> monotonic) : monotonic_(std::move(monotonic)) {}

void FakeTimeSource::SetServerTime(UtcTime t) {
    serverTime_ = t;
    setAt_ = monotonic_();
}

std::optional<UtcTime> FakeTimeSource::serverNow() const {
    if (!serverTime_) return std::nullopt;
    // Elapsed time is cut to whole seconds: set at 10.0 and read at 12.7, the clock has moved on
    // by 2.
    return *serverTime_ + std::chrono::seconds(static_cast<long long>(std::floor(monotonic_() - setAt_)));
}

void FakeTimeSource::SetBody(TimeEndpoint endpoint, std::optional<std::string> body) {
    if (body)
        bodies_[endpoint] = *body;
    else
        bodies_.erase(endpoint);
}

int FakeTimeSource::requests(TimeEndpoint endpoint) const {
    auto it = requests_.find(endpoint);
    return it == requests_.end() ? 0 : it->second;
}

std::shared_ptr<TimeReply> FakeTimeSource::Get(TimeEndpoint endpoint, const std::string&) {
    auto reply = std::make_shared<TimeReply>();
    ++requests_[endpoint];
    // The delay is copied into the entry, so a later SetReplyPolls affects only later requests.
    waiting_.push_back({reply, endpoint, replyPolls_});
    return reply;
}

void FakeTimeSource::Poll() {
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        // A delay of 1 is answered by the next Poll, a delay of 3 by the third.
        if (--it->polls > 0) {
            ++it;
            continue;
        }
        TimeReply& reply = *it->reply;
        std::optional<UtcTime> now = serverNow();
        // The connection is tested on delivery, so going offline also fails requests already
        // waiting. A set body is sent even when the clock was never set.
        if (!online_ || (!now && !bodies_.contains(it->endpoint))) {
            reply.error = "could not connect";
        } else {
            reply.ok = true;
            reply.body = BodyFor(it->endpoint);
        }
        // Set last, since whoever waits on this flag then reads the result.
        reply.done = true;
        it = waiting_.erase(it);
    }
}

std::string FakeTimeSource::BodyFor(TimeEndpoint endpoint) const {
    if (auto it = bodies_.find(endpoint); it != bodies_.end()) return it->second;
    // Poll lets a request through without a set body only when the clock has a time, so there is a
    // value here.
    UtcTime now = *serverNow();
    if (endpoint == TimeEndpoint::TimeScript) return TimeScriptText(now);
    UtcTime local = now + std::chrono::minutes(offsetMinutes_);
    char offset[24];
    int m = std::abs(offsetMinutes_);
    // The sign is written separately because -30 / 60 is 0 and would lose it: -30 gives "-00:30",
    // and -90 gives "-01:30".
    std::snprintf(offset, sizeof offset, "%c%02d:%02d", offsetMinutes_ < 0 ? '-' : '+', m / 60, m % 60);
    return "{\"abbreviation\": \"UTC\", \"datetime\": \"" + DateText(local) + "T" + TimeOfDayText(local) +
           ".123456" + offset + "\", \"unixtime\": 0}";
}

}  // namespace ps
