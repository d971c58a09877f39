/*
 * Keeps the ticket stock filled through game server calls. TakeForLevelStart and Refill both go
 * through Ask, which adds to asked_ what it requests; Take subtracts the same count when the reply
 * comes and stores the tickets it can read.
 */
#include "online/online_tickets.h"

#include <chrono>

#include "online/online_login.h"
#include "platform/core/log.h"
#include "platform/core/object.h"

namespace ps {

using nlohmann::json;

long long OnlineTickets::Now() const {
    if (clock_) return clock_();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::optional<StoredTicket> OnlineTickets::TakeForLevelStart() {
    std::optional<StoredTicket> ticket = RunTicketStock::Take(Now());
    // An empty id overwrites the previous level's, so a start without a ticket is not mistaken for
    // the earlier run.
    latestRunId_ = ticket ? ticket->runId : "";
    Ask("startLevel", json::object(), 1);
    Refill();
    return ticket;
}

void OnlineTickets::Refill() {
    // Tickets still on their way count as held, so repeated calls do not ask twice. Were kWanted
    // 5, with 2 in stock and 1 asked for, this would ask for 2.
    int lacking = RunTicketStock::kWanted - static_cast<int>(RunTicketStock::Tickets(Now()).size()) - asked_;
    if (lacking > 0) Ask("issueRuns", json{{"count", lacking}}, lacking);
}

void OnlineTickets::Ask(const char* function, const json& args, int count) {
    BackendClient* session = login_.session();
    if (!session) return;
    asked_ += count;
    session->CallFunction(
        function, args, BackendClient::NewIdempotencyKey(),
        [this, owner = eng::Ref<eng::Component>(&owner_), count](const BackendReply& reply) {
            if (owner) Take(reply, count);
        });
}

void OnlineTickets::Take(const BackendReply& reply, int count) {
    // Done before the reply is judged, so a failed request does not hold back later refills.
    asked_ -= count;
    json body = json::parse(reply.body, nullptr, false);
    if (!reply.ok() || !body.is_object() || !body.value("success", false)) {
        // Not worth a retry of its own: the next level start or login asks again.
        eng::Debug::LogWarning("The game server issued no run ticket. Error: " + reply.report);
        return;
    }
    std::vector<StoredTicket> tickets;
    if (body["runs"].is_array()) {
        for (const json& run : body["runs"])
            if (auto t = RunTicketStock::Read(run)) tickets.push_back(*t);
    } else if (auto t = RunTicketStock::Read(body, "data")) {
        tickets.push_back(*t);
    }
    if (!tickets.empty()) RunTicketStock::Add(tickets, Now());
}

}  // namespace ps
