// Any bytes as the time script's reply: what the reader accepts is exactly the line it would write for
// that moment, followed by nothing or by one line break; anything else it refuses.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "timekeeping/time_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    const std::optional<ps::UtcTime> at = ps::ParseTimeScriptReply(reply);
    if (!at) return 0;
    const std::string line = ps::TimeScriptText(*at);
    if (reply != line && reply != line + "\n" && reply != line + "\r\n") std::abort();
    return 0;
}
