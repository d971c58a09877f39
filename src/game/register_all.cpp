#include "game/register_all.h"

#include "game/demo/lifecycle_logger.h"

namespace ps {

void RegisterAllComponents(eng::ComponentRegistry& registry) {
    registry.Add<LifecycleLogger>("LifecycleLogger");
}

}  // namespace ps
