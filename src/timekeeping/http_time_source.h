// Network time over the engine's web requests: each endpoint is read from the address the deployment
// gives it (the game server's time routes), whatever address the asking component carries.
#pragma once

#include <memory>
#include <string>

#include "timekeeping/time_source.h"

namespace eng::net {
class HttpRoom;
}

namespace ps {

struct TimeAddresses {
    std::string timeScript;  // plain "YYYY-MM-DD/HH:MM:SS"
    std::string publicTime;  // JSON with "datetime"
};

class HttpTimeSource : public TimeSource {
  public:
    HttpTimeSource(eng::net::HttpRoom& http, TimeAddresses addresses);
    std::shared_ptr<TimeReply> Get(TimeEndpoint endpoint, const std::string& url) override;
    const TimeAddresses& addresses() const { return addresses_; }

  private:
    eng::net::HttpRoom& http_;
    TimeAddresses addresses_;
};

}  // namespace ps
