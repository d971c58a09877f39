// Any bytes as a run's record, as a verifier is sent them. What the reader accepts is within its limits
// and writes back into a record that reads the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "proof/run_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ps::RecordLimits limits;
    try {
        ps::RunRecord record =
            ps::DecodeRunRecord(std::string_view(reinterpret_cast<const char*>(data), size), limits);
        if (record.frames > limits.maxFrames || record.events.size() > limits.maxEvents) std::abort();
        if (!(ps::DecodeRunRecord(ps::EncodeRunRecord(record), limits) == record)) std::abort();
    } catch (const ps::RecordError&) {
    }
    return 0;
}
