/*
 * Keeps undelivered grants as one JSON array in the player's store. Each change reads the whole
 * list, edits it and writes it back, so nothing is cached between calls.
 */
#include "online/online_outbox.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/store/key_value_store.h"

namespace ps {

std::vector<OutboxEntry> OnlineOutbox::Entries() {
    std::vector<OutboxEntry> out;
    auto json = nlohmann::json::parse(eng::PlayerPrefs::GetString(kStoreKey, "[]"), nullptr, false);
    if (!json.is_array()) {
        eng::Debug::LogError("OnlineOutbox: the stored outbox is not a JSON array; it is ignored");
        return out;
    }
    for (const auto& e : json) {
        // A damaged entry is skipped without losing the others; the next Write drops it from the
        // store, since only what was read is written back.
        if (!e.is_object() || !e.contains("function") || !e["function"].is_string() || !e.contains("key") ||
            !e["key"].is_string())
            continue;
        out.push_back({e["function"], e.value("args", nlohmann::json::object()), e["key"]});
    }
    return out;
}

void OnlineOutbox::Write(const std::vector<OutboxEntry>& entries) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& e : entries)
        list.push_back({{"function", e.function}, {"args", e.args}, {"key", e.key}});
    eng::PlayerPrefs::SetString(kStoreKey, list.dump());
    eng::PlayerPrefs::Save();
}

void OnlineOutbox::Add(const OutboxEntry& entry) {
    auto entries = Entries();
    // A grant whose delivery fails again returns with the same key and keeps its single entry.
    if (std::none_of(entries.begin(), entries.end(),
                     [&](const OutboxEntry& e) { return e.key == entry.key; }))
        entries.push_back(entry);
    Write(entries);
}

void OnlineOutbox::Remove(const std::string& key) {
    auto entries = Entries();
    auto end =
        std::remove_if(entries.begin(), entries.end(), [&](const OutboxEntry& e) { return e.key == key; });
    // Nothing matched, as for a grant that was never queued, so the store is not rewritten.
    if (end == entries.end()) return;
    entries.erase(end, entries.end());
    Write(entries);
}

}  // namespace ps
