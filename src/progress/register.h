#pragma once

#include "platform/core/type_info.h"

namespace ps {

// The component types of the progress folder, under the names content files use.
void RegisterProgressComponents(eng::ComponentRegistry& registry);

}  // namespace ps
