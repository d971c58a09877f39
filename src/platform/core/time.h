// Frame time, the global time scale and frame counting.
#pragma once

namespace eng {

class Time {
  public:
    // Scaled seconds of the current frame (the physics step's length inside physics steps).
    static float deltaTime() { return clock().inFixedStep ? clock().fixedDeltaTime : clock().deltaTime; }
    static float unscaledDeltaTime() { return clock().unscaledDeltaTime; }
    static float fixedDeltaTime() { return clock().fixedDeltaTime; }
    static double time() { return clock().time; }
    static double unscaledTime() { return clock().unscaledTime; }
    static float timeScale() { return clock().timeScale; }
    // A scale that is not a finite number of at least 0 is refused (logged; the scale stays as it was).
    static void SetTimeScale(float scale);
    static long long frameCount() { return clock().frameCount; }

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
    };
    static Clock& clock() {
        static Clock c;
        return c;
    }
    static void Reset() { clock() = Clock{}; }
};

}  // namespace eng
