// The stock of run tickets the server issued and no level has used yet, kept in the player's store under
// "OnlineRunTickets", so a level started offline or before the login still plays under a run id and seed
// of the server's, and its win can be claimed later. A ticket is taken once: it leaves the store, committed,
// before its level starts. The server decides expiry; the device's clock only decides which tickets are no
// longer worth keeping (a clock that runs wrong costs a ticket or a refused claim, never a grant).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace ps {

struct StoredTicket {
    std::string runId;
    std::uint64_t seed = 0;
    long long expiresAt = 0;  // epoch seconds
    bool operator==(const StoredTicket&) const = default;
};

class RunTicketStock {
  public:
    static constexpr const char* kStoreKey = "OnlineRunTickets";
    // How many the client asks to hold while online.
    static constexpr int kWanted = 5;

    // A ticket as the server writes it: {"runId", "seed" (a decimal string), "expiresAt"}; the run id
    // under `idKey` ("data" in a startLevel reply). Nothing for anything else.
    static std::optional<StoredTicket> Read(const nlohmann::json& ticket, const char* idKey = "runId");

    // The unexpired tickets (expired ones are dropped from the store on the way).
    static std::vector<StoredTicket> Tickets(long long now);
    static void Add(const std::vector<StoredTicket>& tickets, long long now);
    // The ticket that expires first, gone from the store when this returns.
    static std::optional<StoredTicket> Take(long long now);

  private:
    static std::vector<StoredTicket> Stored();
    static void Write(const std::vector<StoredTicket>& tickets);
};

}  // namespace ps
