#pragma once

#include "platform/core/type_info.h"

namespace ps {

// The component types of the shared rules (the level data), under the names content files use.
void RegisterRulesComponents(eng::ComponentRegistry& registry);

}  // namespace ps
