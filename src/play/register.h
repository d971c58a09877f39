#pragma once

#include "platform/core/type_info.h"

namespace ps {

// The play field's component types (level controller, aiming, marbles, autoplayer), under the names
// content files use.
void RegisterPlayComponents(eng::ComponentRegistry& registry);

}  // namespace ps
