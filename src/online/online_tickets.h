// Run tickets for level starts: every start takes one from the stock (RunTicketStock) and asks the server
// for the next ("startLevel"), and each login tops the stock up ("issueRuns"), so a level started offline
// or before the login still plays under a ticket of the server's.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "online/backend_client.h"
#include "online/run_tickets.h"

namespace eng {
class Component;
}

namespace ps {

class OnlineLogin;

class OnlineTickets {
  public:
    using EpochClock = std::function<long long()>;  // seconds since 1970, for the tickets' expiry

    OnlineTickets(eng::Component& owner, const OnlineLogin& login) : owner_(owner), login_(login) {}

    // The ticket of a level starting now, or none (offline with an empty stock).
    std::optional<StoredTicket> TakeForLevelStart();
    // Asks for as many as the stock lacks.
    void Refill();
    // The run id of the latest level start, empty when it had no ticket.
    const std::string& latestRunId() const { return latestRunId_; }

    void SetClock(EpochClock clock) { clock_ = std::move(clock); }
    long long Now() const;

  private:
    void Ask(const char* function, const nlohmann::json& args, int count);
    void Take(const BackendReply& reply, int count);

    eng::Component& owner_;
    const OnlineLogin& login_;
    EpochClock clock_;
    std::string latestRunId_;
    int asked_ = 0;  // tickets asked for and not answered yet
};

}  // namespace ps
