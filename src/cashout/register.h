// The cash-out lock's components.
#pragma once

#include "platform/core/type_info.h"

namespace ps {
void RegisterCashOutComponents(eng::ComponentRegistry& registry);
}
