// The physics room's component types, under the names content files use.
#pragma once

#include "platform/core/type_info.h"

namespace eng {

void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace eng
