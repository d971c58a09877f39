// The render room's component types, by the names content files use.
#pragma once

#include "platform/core/type_info.h"

namespace eng {

void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace eng
