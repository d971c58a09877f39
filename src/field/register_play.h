#pragma once

#include "platform/core/type_info.h"

namespace ps {

// The bricks, walls, markers and the landing floor, under the names content files use.
void RegisterFieldPlayComponents(eng::ComponentRegistry& registry);

}  // namespace ps
