// Sound cues by name through the sound service; nothing plays while no service exists (tools, some tests).
#pragma once

#include <functional>
#include <string_view>

namespace ps {

void PlayCue(std::string_view name);
void StopCue(std::string_view name);

// Told of every cue the play field asks for (true for Play, false for Stop), for tests and tools.
using CueListener = std::function<void(std::string_view name, bool play)>;
void SetCueListener(CueListener listener);

}  // namespace ps
