#pragma once

#include "platform/core/type_info.h"

namespace ps {

// The component types of the network clocks, under the names content files use.
void RegisterTimekeepingComponents(eng::ComponentRegistry& registry);

}  // namespace ps
