#pragma once

#include "platform/core/type_info.h"

namespace ps {

// The component types of the field folder, under the names content files use.
void RegisterFieldComponents(eng::ComponentRegistry& registry);

}  // namespace ps
