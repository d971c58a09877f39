// The daily features' day source on the game's network clock (the time script's clock that hearts and
// relic timers read): each request refreshes the clock and answers with its time once the reply is in.
// Without any reading there is no day, whatever the device says.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "daily/day_source.h"

namespace ps {

class NetworkTime;
struct TimeReply;

class NetworkDaySource : public DaySource {
  public:
    NetworkDaySource(NetworkTime& clocks, std::string url);
    void Request(Done done) override;
    void Poll() override;

  private:
    void Answer(const Done& done) const;

    struct Waiting {
        std::shared_ptr<TimeReply> reply;
        Done done;
    };
    NetworkTime& clocks_;
    std::string url_;
    std::vector<Waiting> waiting_;
};

}  // namespace ps
