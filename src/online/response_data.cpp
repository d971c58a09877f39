/*
 * Turns reply text into typed values, giving nullopt for text that is not a JSON object instead of
 * throwing on bad syntax.
 */
#include "online/response_data.h"

#include <charconv>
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

std::optional<BalanceSnapshot> BalanceSnapshot::Parse(const std::string& text) {
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("balances")) return std::nullopt;
    const auto& b = json["balances"];
    if (!b.is_object()) return std::nullopt;
    BalanceSnapshot s;
    // A balance missing from the reply reads as 0.
    s.pt = b.value("PT", 0LL);
    s.sr = b.value("SR", 0LL);
    s.version = json.value("version", -1LL);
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
