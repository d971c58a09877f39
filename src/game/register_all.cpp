#include "game/register_all.h"

#include "authoring/grid_manager.h"
#include "field/register.h"
#include "game/demo/lifecycle_logger.h"
#include "platform/anim/register.h"
#include "platform/physics/register.h"
#include "platform/render/register.h"
#include "platform/ui/register.h"
#include "play/level_data_register.h"
#include "progress/audio_manager.h"
#include "progress/register.h"

namespace ps {

void RegisterAllComponents(eng::ComponentRegistry& registry) {
    // The engine's own types.
    eng::RegisterPhysicsComponents(registry);
    eng::RegisterRenderComponents(registry);
    eng::RegisterUiComponents(registry);
    eng::RegisterAnimComponents(registry);
    // The game's, by room.
    RegisterLevelDataComponents(registry);
    RegisterProgressComponents(registry);
    registry.Add<AudioManager>("AudioManager");
    RegisterFieldComponents(registry);
    registry.Add<GridManager>("GridManager");
    registry.Add<LifecycleLogger>("LifecycleLogger");
}

}  // namespace ps
