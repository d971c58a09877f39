#pragma once

#include "platform/core/type_info.h"

namespace ps {

// The component types of the relic collection, relic timer, store, hearts and achievements screens.
void RegisterMetaComponents(eng::ComponentRegistry& registry);

}  // namespace ps
