#pragma once

#include "platform/core/type_info.h"

namespace ps {

// Every component type of the game and the engine, under the names content files use.
void RegisterAllComponents(eng::ComponentRegistry& registry);

}  // namespace ps
