// A clock the player cannot move: the last reading of a time service plus the monotonic time elapsed
// since it arrived. Before the first good reading it has no time, and whatever waits on it stays locked.
// The time since a reading counts for at most kMaxAdvanceSeconds: a device clock run fast (or a frame
// time that is not real time) cannot carry the clock far past what the service said, and a reading older
// than kRereadAfterSeconds is read again (by its room, every frame) before that bound is reached, so
// anything timed is granted against a fresh reading.
// It keeps one request in flight (callers join it) and, after failures, waits longer before the next
// one (1 s, 2 s, 4 s ... up to a minute), so an offline game does not pile requests up.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "timekeeping/time_source.h"
#include "timekeeping/time_text.h"

namespace ps {

class NetworkClock {
  public:
    using Parser = std::optional<UtcTime> (*)(std::string_view);
    static constexpr double kRereadAfterSeconds = 120;
    static constexpr double kMaxAdvanceSeconds = 180;
    // `monotonic`: seconds that only ever grow, unaffected by the device's clock settings.
    NetworkClock(TimeEndpoint endpoint, Parser parser, std::function<double()> monotonic);

    bool HasTime() const;
    std::optional<UtcTime> Now() const;
    // A reading that is due to be read again (it has one, older than kRereadAfterSeconds).
    bool NeedsReading() const;
    // Reads again, at the address of the last refresh, a reading that needs it; nothing before the first
    // refresh.
    void KeepFresh(TimeSource& source);

    // Asks for a fresh reading. Joins the request in flight; while the back-off after a failure runs it
    // sends nothing and returns null.
    std::shared_ptr<TimeReply> Refresh(TimeSource& source, const std::string& url);
    // The request in flight, or null.
    std::shared_ptr<TimeReply> inFlight() const {
        Settle();
        return inFlight_;
    }
    // The body of the last reply that gave a time, empty before one.
    const std::string& lastReplyText() const { return lastText_; }
    int failures() const { return failures_; }
    int requestsSent() const { return sent_; }
    // Readings taken so far; callers waiting for a fresh one compare it before and after.
    int readings() const {
        Settle();
        return readings_;
    }
    // Forgets every reading (for tests that restart without a network).
    void Reset();

  private:
    // Takes in the answer of the request in flight once it has arrived.
    void Settle() const;

    TimeEndpoint endpoint_;
    Parser parser_;
    std::function<double()> monotonic_;
    mutable std::shared_ptr<TimeReply> inFlight_;
    mutable std::optional<UtcTime> reading_;
    mutable double readAt_ = 0;
    mutable std::string lastText_;
    mutable int failures_ = 0;
    mutable double retryAt_ = 0;
    mutable int readings_ = 0;
    int sent_ = 0;
    std::string url_;  // of the last refresh
};

}  // namespace ps
