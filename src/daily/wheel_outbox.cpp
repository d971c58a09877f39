/*
 * Keeps the unconfirmed wheel wins as one JSON array of spinId and amount pairs in PlayerPrefs.
 * Nothing is cached: Add and Remove each read the whole list through Pending, change it and write
 * it back, so the stored text is the only state.
 */
#include "daily/wheel_outbox.h"

#include <algorithm>

#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/store/key_value_store.h"

namespace ps {

namespace {

void Write(const std::vector<WheelOutbox::Entry>& entries) {
    eng::Json out = eng::Json::array();
    for (const auto& e : entries)
        out.push_back({{"spinId", e.spinId}, {"amount", e.amount}});
    eng::PlayerPrefs::SetString(WheelOutbox::kKey, out.dump());
}

}  // namespace

std::vector<WheelOutbox::Entry> WheelOutbox::Pending() {
    std::vector<Entry> entries;
    const std::string text = eng::PlayerPrefs::GetString(kKey, "[]");
    // With exceptions off, broken text parses to a discarded value, which fails the array test
    // below instead of throwing.
    eng::Json j = eng::Json::parse(text, nullptr, false);
    if (!j.is_array()) {
        eng::Debug::LogError(
            "WheelOutbox: the stored entry \"WheelOutbox\" is not a list; a new list replaces it");
        return entries;
    }
    // An element with a missing or wrongly typed field is skipped, so the next Write also drops it
    // from the store.
    for (const auto& e : j)
        if (e.is_object() && e.contains("spinId") && e["spinId"].is_string() && e.contains("amount") &&
            e["amount"].is_number_integer())
            entries.push_back({e["spinId"].get<std::string>(), e["amount"].get<int>()});
    return entries;
}

bool WheelOutbox::Add(const std::string& spinId, int amount) {
    std::vector<Entry> entries = Pending();
    if (std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.spinId == spinId; }))
        return false;
    entries.push_back({spinId, amount});
    Write(entries);
    return true;
}

void WheelOutbox::Remove(const std::string& spinId) {
    std::vector<Entry> entries = Pending();
    std::erase_if(entries, [&](const Entry& e) { return e.spinId == spinId; });
    Write(entries);
}

}  // namespace ps
