// Sound cues by name through the sound service; nothing plays while no service exists (tools, some tests).
#pragma once

#include <string_view>

namespace ps {

void PlayCue(std::string_view name);
void StopCue(std::string_view name);

}  // namespace ps
