/*
 * Declares the call that enters the animation components in a registry.
 */
#pragma once

#include "platform/core/type_info.h"

namespace eng {

void RegisterAnimComponents(ComponentRegistry& registry);

}  // namespace eng
