/*
 * Hands the flow component types to the engine's registry in a single call, one Add per concrete
 * type.
 */
#include "flow/register.h"

// Registering a type copies its reference fields: the referenced types must be complete here.
#include "flow/ads/ad_slot.h"
#include "flow/ads/ad_view.h"
#include "flow/ads/home_screen.h"
#include "flow/ads/house_ad_panel.h"
#include "flow/back_key_button.h"
#include "flow/enable_arrow_keys.h"
#include "flow/level_end_claim.h"
#include "flow/level_end_panel.h"
#include "flow/level_exits.h"
#include "flow/level_loading.h"
#include "flow/level_npc_controller.h"
#include "flow/level_swiping.h"
#include "flow/level_unlock_system.h"
#include "flow/level_video_offers.h"
#include "flow/loading_screen_start.h"
#include "flow/npc_controller.h"
#include "flow/on_end_screen_ad.h"
#include "flow/panel_helpers.h"
#include "flow/pause_script.h"
#include "flow/scroll_rect_ensure_visible.h"
#include "flow/sound_toggles.h"
#include "flow/splash_screen.h"
#include "platform/anim/animator.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"
#include "play/game_manager.h"

namespace ps {

// A new component type of this group needs both its header above and an Add here. Plain helpers
// held as members, such as the SceneChange inside SplashScreen, are not components and have no
// entry.
void RegisterFlowComponents(eng::ComponentRegistry& registry) {
    registry.Add<SplashScreen>();
    // This type declares no fields or operations tuple of its own, so Add has to accept types
    // without them.
    registry.Add<LoadingScreenStart>();
    registry.Add<LevelLoading>();
    registry.Add<LevelSwiping>();
    registry.Add<EnableArrowKeys>();
    registry.Add<LevelUnlockSystem>();
    registry.Add<ScrollRectEnsureVisible>();
    registry.Add<BlackPanel>();
    registry.Add<StartUpAnimationHandler>();
    registry.Add<LevelExits>();
    registry.Add<LevelEndPanel>();
    registry.Add<LevelEndClaim>();
    registry.Add<OnEndScreenAd>();
    registry.Add<LevelVideoOffers>();
    registry.Add<HomeScreen>();
    registry.Add<HouseAdPanel>();
    registry.Add<AdSlot>();
    registry.Add<AdView>();
    registry.Add<BackKeyButton>();
    // PauseScript and SettingsScript share the base SoundToggles, which is not added itself. Each
    // repeats the base's fields in its own tuple, so a field added to the base must be listed in
    // both.
    registry.Add<PauseScript>();
    registry.Add<SettingsScript>();
    registry.Add<NPCcontroller>();
    registry.Add<LevelNPCController>();
    registry.Add<NPCModeUI>();
}

}  // namespace ps
