// Grants that could not reach the server, kept in the player's store under "OnlineOutbox" until a later
// login delivers them. Each keeps its idempotency key: delivering one twice pays it once.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace ps {

struct OutboxEntry {
    std::string function;
    nlohmann::json args;
    std::string key;
};

class OnlineOutbox {
  public:
    static constexpr const char* kStoreKey = "OnlineOutbox";

    static std::vector<OutboxEntry> Entries();
    // Adds and commits the store at once: the entry must survive the game being closed now.
    static void Add(const OutboxEntry& entry);
    static void Remove(const std::string& key);
    static std::size_t Size() { return Entries().size(); }

  private:
    static void Write(const std::vector<OutboxEntry>& entries);
};

}  // namespace ps
