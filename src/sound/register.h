#pragma once

#include "platform/core/type_info.h"

namespace ps {

// The sound service's component types, under the names content files use.
void RegisterSoundComponents(eng::ComponentRegistry& registry);

}  // namespace ps
