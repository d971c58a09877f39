#include "platform/core/random.h"

#include "platform/core/world.h"

namespace eng {

int RandomSource::Range(int min, int max) {
    if (max <= min) return min;
    std::uint64_t span = std::uint64_t(std::int64_t(max) - std::int64_t(min));
    // Lemire-free simple rejection keeps the draw unbiased for any span.
    std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t r;
    do
        r = NextBits();
    while (r >= limit);
    return int(std::int64_t(min) + std::int64_t(r % span));
}

float RandomSource::Range(float min, float max) {
    // 24 random bits over 2^24 - 1 reach both 0 and 1 exactly.
    float u = float(NextBits() >> 40) / float((1u << 24) - 1);
    return min + (max - min) * u;
}

RandomSource& Random::Of(World& world) {
    return world.random();
}

RandomSource& Random::Current() {
    return World::Current().random();
}

}  // namespace eng
