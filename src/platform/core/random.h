// The engine's one random source. Seeded from the command line or by tests so runs repeat exactly.
#pragma once

#include <cstdint>

namespace eng {

class Random {
  public:
    static void InitState(std::uint64_t seed);
    // Uniform integer in [min, max); returns min when max <= min.
    static int Range(int min, int max);
    // Uniform float in [min, max], both ends included.
    static float Range(float min, float max);
    static float value() { return Range(0.f, 1.f); }
    static std::uint64_t NextBits();
};

}  // namespace eng
