// What the back end's server functions answer: `type` names the function, `success` is the only
// signal to act on, `data` is a decimal number or a message. Replies also carry the balances and
// their version, so a client keeps the newest of replies that arrive out of order.
#pragma once

#include <optional>
#include <string>

namespace ps {

struct ResponseData {
    std::string type;
    bool success = false;
    std::string data;

    // Reads the JSON text of a reply; nothing when it is not an object of that shape.
    static std::optional<ResponseData> Parse(const std::string& text);
};

struct BalanceSnapshot {
    long long pt = 0;
    long long sr = 0;
    long long version = -1;  // -1: the reply carried none
    static std::optional<BalanceSnapshot> Parse(const std::string& text);
};

// A decimal integer that fits an int, and nothing else.
std::optional<int> ReadDecimal(const std::string& text);

}  // namespace ps
