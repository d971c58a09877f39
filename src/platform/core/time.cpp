#include "platform/core/time.h"

#include <cmath>
#include <string>

#include "platform/core/log.h"

namespace eng {

void Time::SetTimeScale(float scale) {
    // A NaN or negative scale would stop game time for good: nothing could ever run a wait to its end.
    if (!std::isfinite(scale) || scale < 0) {
        Debug::LogError("Time.timeScale: " + std::to_string(scale) + " refused, the scale stays " +
                        std::to_string(clock().timeScale));
        return;
    }
    clock().timeScale = scale;
}

}  // namespace eng
