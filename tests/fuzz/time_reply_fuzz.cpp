// Any bytes as a reply of the time services. What the time script's reader accepts is exactly the line
// the server writes for that moment, followed by nothing or by one line break; the other readers read
// back what the game writes the same way, so no two texts stand for one time by accident of a parser.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "daily/time_reply.h"
#include "timekeeping/time_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (auto t = ps::ParseTimeScriptReply(text)) {
        const std::string line = ps::TimeScriptText(*t);
        if (text != line && text != line + "\n" && text != line + "\r\n") std::abort();
    }
    ps::ParsePublicTimeReply(text);
    ps::ParseIsoDateTime(text);
    if (auto t = ps::ParseFixedDateTime(text)) {
        auto again = ps::ParseFixedDateTime(ps::FixedDateTimeText(*t));
        if (!again || *again != *t) std::abort();
    }
    ps::ParseTimeOfDay(text);
    ps::ParseDate(text);
    if (auto day = ps::ParseTimeReply(text)) {
        if (day->date.size() != 10 || day->time.size() != 8) std::abort();
    }
    return 0;
}
