// A time source inside the process, for tests and offline runs: the services' clock is set by hand and runs
// on with monotonic time; it can be switched offline, made slow, or made to answer with any body.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "timekeeping/time_source.h"
#include "timekeeping/time_text.h"

namespace ps {

class FakeTimeSource : public TimeSource {
  public:
    explicit FakeTimeSource(std::function<double()> monotonic);

    // The services read `t` now and run on from there.
    void SetServerTime(UtcTime t);
    std::optional<UtcTime> serverNow() const;
    void SetOnline(bool online) { online_ = online; }
    // Polls a reply takes to arrive: 1 answers at the next frame.
    void SetReplyPolls(int polls) { replyPolls_ = polls < 1 ? 1 : polls; }
    // A body sent instead of the formatted time (an error page, a malformed date); nullopt for the time.
    void SetBody(TimeEndpoint endpoint, std::optional<std::string> body);
    // The UTC offset, in minutes, the public service writes its stamps with.
    void SetPublicOffsetMinutes(int minutes) { offsetMinutes_ = minutes; }

    int requests(TimeEndpoint endpoint) const;
    int pending() const { return int(waiting_.size()); }

    std::shared_ptr<TimeReply> Get(TimeEndpoint endpoint, const std::string& url) override;
    void Poll() override;
    std::function<double()> Monotonic() const override { return monotonic_; }

  private:
    std::string BodyFor(TimeEndpoint endpoint) const;

    struct Waiting {
        std::shared_ptr<TimeReply> reply;
        TimeEndpoint endpoint;
        int polls;
    };
    std::function<double()> monotonic_;
    std::optional<UtcTime> serverTime_;
    double setAt_ = 0;
    bool online_ = true;
    int replyPolls_ = 1;
    int offsetMinutes_ = 0;
    std::map<TimeEndpoint, std::string> bodies_;
    std::map<TimeEndpoint, int> requests_;
    std::vector<Waiting> waiting_;
};

}  // namespace ps
