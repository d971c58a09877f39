#pragma once

#include "platform/core/type_info.h"

namespace ps {

// The level-data component types of the play folder, under the names content files use.
void RegisterLevelDataComponents(eng::ComponentRegistry& registry);

}  // namespace ps
