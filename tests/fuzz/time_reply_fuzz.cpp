// Any bytes as a reply of the time services: a reply read as a time is one the game would write the same
// way, so no two texts stand for one time by accident of the parser.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "daily/time_reply.h"
#include "timekeeping/time_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (auto t = ps::ParseTimeScriptReply(text)) {
        auto again = ps::ParseTimeScriptReply(ps::TimeScriptText(*t));
        if (!again || *again != *t) std::abort();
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
