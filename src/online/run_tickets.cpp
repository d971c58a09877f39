/*
 * Keeps a list of run tickets as one JSON array in the player's store. Nothing is held in memory:
 * each public operation on the stock reads the list, drops what has expired and writes back what
 * changed. Adding and taking both start from the unexpired list, so neither works on a stale
 * ticket.
 */
#include "online/run_tickets.h"

#include <algorithm>
#include <charconv>

#include "platform/core/log.h"
#include "platform/store/key_value_store.h"

namespace ps {

using nlohmann::json;

std::optional<StoredTicket> RunTicketStock::Read(const json& ticket, const char* idKey) {
    if (!ticket.is_object()) return std::nullopt;
    auto id = ticket.find(idKey);
    auto seed = ticket.find("seed");
    auto expires = ticket.find("expiresAt");
    // The end() tests come first in each pair, so a missing key is never dereferenced.
    if (id == ticket.end() || !id->is_string() || id->get_ref<const std::string&>().empty() ||
        seed == ticket.end() || !seed->is_string() || expires == ticket.end() ||
        !expires->is_number_integer())
        return std::nullopt;
    StoredTicket t;
    t.runId = *id;
    const std::string& digits = seed->get_ref<const std::string&>();
    // The whole string must be one unsigned 64-bit number: "12a" stops early, and "-1" or a value
    // too large sets ec.
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), t.seed);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    t.expiresAt = expires->get<long long>();
    return t;
}

std::vector<StoredTicket> RunTicketStock::Stored() {
    std::vector<StoredTicket> out;
    // The "[]" default lets a store without the key read as an empty stock instead of logging the
    // error below.
    json list = json::parse(eng::PlayerPrefs::GetString(kStoreKey, "[]"), nullptr, false);
    if (!list.is_array()) {
        eng::Debug::LogError(std::string("RunTicketStock: the store's \"") + kStoreKey +
                             "\" is not a JSON array; its tickets are not used");
        return out;
    }
    for (const json& entry : list)
        if (auto t = Read(entry)) out.push_back(*t);
    return out;
}

void RunTicketStock::Write(const std::vector<StoredTicket>& tickets) {
    json list = json::array();
    for (const StoredTicket& t : tickets)
        list.push_back({{"runId", t.runId}, {"seed", std::to_string(t.seed)}, {"expiresAt", t.expiresAt}});
    eng::PlayerPrefs::SetString(kStoreKey, list.dump());
    eng::PlayerPrefs::Save();
}

std::vector<StoredTicket> RunTicketStock::Tickets(long long now) {
    std::vector<StoredTicket> tickets = Stored();
    // A ticket whose expiry equals `now` already counts as expired.
    auto expired = [now](const StoredTicket& t) { return t.expiresAt <= now; };
    if (std::any_of(tickets.begin(), tickets.end(), expired)) {
        tickets.erase(std::remove_if(tickets.begin(), tickets.end(), expired), tickets.end());
        Write(tickets);
    }
    return tickets;
}

void RunTicketStock::Add(const std::vector<StoredTicket>& added, long long now) {
    std::vector<StoredTicket> tickets = Tickets(now);
    for (const StoredTicket& t : added) {
        // Tickets pushed earlier in this loop are compared too, so a run id repeated within
        // `added` is stored once.
        bool known = std::any_of(tickets.begin(), tickets.end(),
                                 [&](const StoredTicket& k) { return k.runId == t.runId; });
        if (!known && t.expiresAt > now) tickets.push_back(t);
    }
    Write(tickets);
}

std::optional<StoredTicket> RunTicketStock::Take(long long now) {
    std::vector<StoredTicket> tickets = Tickets(now);
    if (tickets.empty()) return std::nullopt;
    // With expiries 300, 120 and 200 at now = 150, 120 is already gone and 200 is taken.
    auto first = std::min_element(
        tickets.begin(), tickets.end(),
        [](const StoredTicket& a, const StoredTicket& b) { return a.expiresAt < b.expiresAt; });
    // Copied before erase, which invalidates `first`.
    StoredTicket taken = *first;
    tickets.erase(first);
    Write(tickets);
    return taken;
}

}  // namespace ps
