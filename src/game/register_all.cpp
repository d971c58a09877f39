#include "game/register_all.h"

#include "authoring/grid_manager.h"
#include "game/demo/lifecycle_logger.h"
#include "platform/anim/register.h"
#include "platform/render/register.h"
#include "platform/ui/register.h"

namespace ps {

void RegisterAllComponents(eng::ComponentRegistry& registry) {
    // The engine's own types.
    eng::RegisterRenderComponents(registry);
    eng::RegisterUiComponents(registry);
    eng::RegisterAnimComponents(registry);
    // The game's, by room.
    registry.Add<GridManager>("GridManager");
    registry.Add<LifecycleLogger>("LifecycleLogger");
}

}  // namespace ps
