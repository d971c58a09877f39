/*
 * Fills one registry with the component types of the engine and the game, mostly by calling the
 * register function each room provides. BuildGameEngine passes this function to the engine's
 * constructor, so whatever builds its engine there gets the same list.
 */
#include "game/register_all.h"

#include "authoring/grid_manager.h"
#include "bot/autoplayer.h"
#include "cashout/register.h"
#include "daily/register.h"
#include "field/register.h"
#include "flow/register.h"
#include "game/demo/contact_counter.h"
#include "game/demo/demo_marble.h"
#include "game/demo/drag_item.h"
#include "game/demo/drop_slot.h"
#include "game/demo/lifecycle_logger.h"
#include "game/demo/pause_toggle.h"
#include "game/save_warning.h"
#include "meta/register.h"
#include "online/register.h"
#include "platform/anim/register.h"
#include "platform/physics/register.h"
#include "platform/render/register.h"
#include "platform/ui/register.h"
#include "play/register.h"
#include "progress/register.h"
#include "rules/register.h"
#include "sound/register.h"
#include "timekeeping/register.h"

namespace ps {

void RegisterAllComponents(eng::ComponentRegistry& registry) {
    // The engine's own types.
    eng::RegisterPhysicsComponents(registry);
    eng::RegisterRenderComponents(registry);
    eng::RegisterUiComponents(registry);
    eng::RegisterAnimComponents(registry);
    // The game's, by room, lowest first.
    RegisterRulesComponents(registry);
    RegisterSoundComponents(registry);
    RegisterProgressComponents(registry);
    RegisterTimekeepingComponents(registry);
    RegisterMetaComponents(registry);
    RegisterDailyComponents(registry);
    RegisterFieldComponents(registry);
    RegisterPlayComponents(registry);
    RegisterFlowComponents(registry);
    RegisterOnlineComponents(registry);
    RegisterCashOutComponents(registry);
    // From here on types are added singly: the first two come from authoring and bot, the others
    // from the game folder itself. A new component in those places needs its own line here, or
    // content files cannot name it.
    registry.Add<GridManager>();
    registry.Add<Autoplayer>();
    registry.Add<SaveWarning>();
    // The demo components are registered without any condition, so they are known to the full game
    // as well.
    registry.Add<LifecycleLogger>();
    registry.Add<ContactCounter>();
    registry.Add<DemoMarble>();
    registry.Add<PauseToggle>();
    registry.Add<DragItem>();
    registry.Add<DropSlot>();
}

}  // namespace ps
