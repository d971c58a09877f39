// Any bytes as a reply of the game's server: the client's readers take it or leave it, never crash, and
// a decimal they accept is one that fits an int.
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include "online/response_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (auto reply = ps::ResponseData::Parse(text)) {
        if (auto n = ps::ReadDecimal(reply->data)) {
            try {
                if (std::stoll(reply->data) != *n) std::abort();
            } catch (const std::exception&) {
                std::abort();
            }
        }
    }
    ps::BalanceSnapshot::Parse(text);
    ps::ReadDecimal(text);
    return 0;
}
