/*
 * Declares the single call that puts the online components into a registry.
 */
#pragma once

#include "platform/core/type_info.h"

namespace ps {

void RegisterOnlineComponents(eng::ComponentRegistry& registry);

}  // namespace ps
