#include "platform/core/time.h"

#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace eng {

void Time::Clock::SetTimeScale(float scale) {
    // A NaN or negative scale would stop game time for good: nothing could ever run a wait to its end. A
    // huge one would ask a single frame for more physics steps than it could ever finish.
    if (!std::isfinite(scale) || scale < 0 || scale > kMaximumTimeScale) {
        Debug::LogError("Time.timeScale: " + std::to_string(scale) + " refused, the scale stays " +
                        std::to_string(timeScale));
        return;
    }
    timeScale = scale;
}

Time::Clock& Time::Of(World& world) {
    return world.clock();
}

Time::Clock& Time::clock() {
    return World::Current().clock();
}

}  // namespace eng
