#pragma once

#include "platform/core/type_info.h"

namespace ps {

// The component types of the daily folder (gift, challenge, lucky wheel), under the names content uses.
void RegisterDailyComponents(eng::ComponentRegistry& registry);

}  // namespace ps
