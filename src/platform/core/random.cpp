#include "platform/core/random.h"

#include <random>

namespace eng {
namespace {
std::mt19937_64& Source() {
    static std::mt19937_64 source{0x5eed5eedULL};
    return source;
}
}  // namespace

void Random::InitState(std::uint64_t seed) {
    Source().seed(seed);
}

std::uint64_t Random::NextBits() {
    return Source()();
}

int Random::Range(int min, int max) {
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

float Random::Range(float min, float max) {
    // 24 random bits over 2^24 - 1 reach both 0 and 1 exactly.
    float u = float(NextBits() >> 40) / float((1u << 24) - 1);
    return min + (max - min) * u;
}

}  // namespace eng
