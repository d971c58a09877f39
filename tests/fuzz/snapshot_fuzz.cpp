// Any bytes given to the snapshot reader: it never crashes, refuses a file whole or not at all, and what it
// accepts writes back to text that reads to the very same record, bit for bit.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "field/snapshot.h"

namespace {

bool SameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

bool Same(const ps::BuildingInfo& a, const ps::BuildingInfo& b) {
    if (a.cubeList.size() != b.cubeList.size()) return false;
    for (std::size_t i = 0; i < a.cubeList.size(); ++i) {
        const ps::CubeInfo &x = a.cubeList[i], &y = b.cubeList[i];
        if (x.prefabName != y.prefabName || x.tag != y.tag) return false;
        const float fx[] = {x.position.x, x.position.y, x.position.z, x.rotation.x,
                            x.rotation.y, x.rotation.z, x.rotation.w};
        const float fy[] = {y.position.x, y.position.y, y.position.z, y.rotation.x,
                            y.rotation.y, y.rotation.z, y.rotation.w};
        for (int k = 0; k < 7; ++k)
            if (!SameBits(fx[k], fy[k])) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);

    ps::SnapshotReadResult read = ps::ReadSnapshotXml(bytes, "fuzz.xml");
    if (!read.ok()) {
        if (!read.info.cubeList.empty()) std::abort();  // a refused file keeps nothing
        for (const ps::SnapshotProblem& p : read.problems)
            if (p.file != "fuzz.xml" || p.message.empty()) std::abort();
    } else {
        ps::SnapshotReadResult again = ps::ReadSnapshotXml(ps::WriteSnapshotXml(read.info), "again.xml");
        if (!again.ok() || !Same(again.info, read.info)) std::abort();
    }

    // The float text on its own: whatever it accepts as a finite value formats back to the same bits.
    if (size <= 64) {
        if (std::optional<float> f = ps::ParseFloat(bytes); f && std::isfinite(*f)) {
            std::optional<float> back = ps::ParseFloat(ps::FormatFloat(*f));
            if (!back || !SameBits(*back, *f)) std::abort();
        }
    }
    return 0;
}
