#include "online/response_data.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

namespace ps {

std::optional<ResponseData> ResponseData::Parse(const std::string& text) {
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    ResponseData r;
    // A missing or wrongly typed field keeps its default, so `success` stays false unless the
    // reply holds a real boolean.
    if (json.contains("type") && json["type"].is_string()) r.type = json["type"];
    if (json.contains("success") && json["success"].is_boolean()) r.success = json["success"];
    if (json.contains("data") && json["data"].is_string()) r.data = json["data"];
    return r;
}

namespace {
// The whole number under `key`, `missing` when there is none; nothing for any other value (1e80, "12",
// a number past a long long), which makes the whole reply one the client does not take.
std::optional<long long> WholeNumber(const nlohmann::json& object, const char* key, long long missing) {
    auto it = object.find(key);
    if (it == object.end()) return missing;
    if (it->is_number_unsigned()) {
        auto value = it->get<std::uint64_t>();
        if (value > std::uint64_t(std::numeric_limits<long long>::max())) return std::nullopt;
        return static_cast<long long>(value);
    }
    if (it->is_number_integer()) return it->get<long long>();
    return std::nullopt;
}
}  // namespace

std::optional<BalanceSnapshot> BalanceSnapshot::Parse(const std::string& text) {
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("balances")) return std::nullopt;
    const auto& b = json["balances"];
    if (!b.is_object()) return std::nullopt;
    // A balance missing from the reply reads as 0.
    auto pt = WholeNumber(b, "PT", 0), sr = WholeNumber(b, "SR", 0),
         version = WholeNumber(json, "version", -1);
    if (!pt || !sr || !version) return std::nullopt;
    BalanceSnapshot s;
    s.pt = *pt;
    s.sr = *sr;
    s.version = *version;
    return s;
}

std::optional<int> ReadDecimal(const std::string& text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // `from_chars` stops at the first character it cannot use, so the end check rejects "12a";
    // "2147483648" fails through `ec` where int has 32 bits.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace ps
