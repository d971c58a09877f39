// The random source of a world. Seeded from the command line or by tests so runs repeat exactly; each
// world draws from its own, so two worlds never change each other's draws.
#pragma once

#include <cstdint>
#include <random>

namespace eng {

class World;

class RandomSource {
  public:
    // The state a world's source starts in, as if InitState(kDefaultSeed) had been called.
    static constexpr std::uint64_t kDefaultSeed = 0x5eed5eedULL;
    void InitState(std::uint64_t seed) { bits_.seed(seed); }
    // Uniform integer in [min, max); returns min when max <= min.
    int Range(int min, int max);
    // Uniform float in [min, max], both ends included.
    float Range(float min, float max);
    float value() { return Range(0.f, 1.f); }
    std::uint64_t NextBits() { return bits_(); }

  private:
    std::mt19937_64 bits_{kDefaultSeed};
};

// The random source of the world running on this thread (World::current()), for components.
class Random {
  public:
    static RandomSource& Of(World& world);
    static void InitState(std::uint64_t seed) { Current().InitState(seed); }
    static int Range(int min, int max) { return Current().Range(min, max); }
    static float Range(float min, float max) { return Current().Range(min, max); }
    static float value() { return Current().value(); }
    static std::uint64_t NextBits() { return Current().NextBits(); }

  private:
    static RandomSource& Current();
};

}  // namespace eng
