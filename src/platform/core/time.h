// Frame time, the time scale and frame counting: each world keeps its own clock.
#pragma once

namespace eng {

class World;

class Time {
  public:
    struct Clock {
        float deltaTime = 0;
        float unscaledDeltaTime = 0;
        float fixedDeltaTime = 0.02f;
        float maximumDeltaTime = 1.f / 3.f;
        double time = 0;
        double unscaledTime = 0;
        double fixedTime = 0;
        float timeScale = 1;
        long long frameCount = 0;
        bool inFixedStep = false;

        // Scaled seconds of the current frame (the physics step's length inside physics steps).
        float frameDelta() const { return inFixedStep ? fixedDeltaTime : deltaTime; }
        // A scale outside 0..kMaximumTimeScale (NaN too) is refused (logged; the scale stays as it was):
        // at the largest, a frame of the longest time runs some 1,700 physics steps and ends.
        static constexpr float kMaximumTimeScale = 100;
        void SetTimeScale(float scale);
    };
    static Clock& Of(World& world);
    // The clock of the world running on this thread (World::current()).
    static Clock& clock();

    static float deltaTime() { return clock().frameDelta(); }
    static float unscaledDeltaTime() { return clock().unscaledDeltaTime; }
    static float fixedDeltaTime() { return clock().fixedDeltaTime; }
    static double time() { return clock().time; }
    static double unscaledTime() { return clock().unscaledTime; }
    static float timeScale() { return clock().timeScale; }
    static void SetTimeScale(float scale) { clock().SetTimeScale(scale); }
    static long long frameCount() { return clock().frameCount; }
};

}  // namespace eng
