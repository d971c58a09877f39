#pragma once

#include "platform/core/type_info.h"

namespace ps {

// The flow of the game's component types: splash, menu and level map, level start and end, ads, guide,
// pause and settings.
void RegisterFlowComponents(eng::ComponentRegistry& registry);

}  // namespace ps
