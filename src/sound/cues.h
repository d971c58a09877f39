// Sound cues by name through a world's sound service; nothing plays while it has none (tools, some tests).
#pragma once

#include <functional>
#include <string_view>

#include "platform/core/system.h"

namespace eng {
class World;
}

namespace ps {

void PlayCue(const eng::World& world, std::string_view name);
void StopCue(const eng::World& world, std::string_view name);

// Hears every cue a world asks for (true for Play, false for Stop), for tests and tools: whoever listens
// keeps it and adds it to that world as a room.
struct CueListener : eng::EngineSystem {
    std::function<void(std::string_view name, bool play)> heard;
};

}  // namespace ps
