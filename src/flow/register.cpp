#include "flow/register.h"

// Registering a type copies its reference fields: the referenced types must be complete here.
#include "flow/ads/home_screen.h"
#include "flow/ads/house_ad_panel.h"
#include "flow/back_key_button.h"
#include "flow/enable_arrow_keys.h"
#include "flow/level_end_panel.h"
#include "flow/level_exits.h"
#include "flow/level_loading.h"
#include "flow/level_npc_controller.h"
#include "flow/level_swiping.h"
#include "flow/level_unlock_system.h"
#include "flow/level_video_offers.h"
#include "flow/loading_screen_start.h"
#include "flow/npc_controller.h"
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

void RegisterFlowComponents(eng::ComponentRegistry& registry) {
    registry.Add<SplashScreen>("SplashScreen");
    registry.Add<LoadingScreenStart>("LoadingScreenStart");
    registry.Add<LevelLoading>("LevelLoading");
    registry.Add<LevelSwiping>("LevelSwiping");
    registry.Add<EnableArrowKeys>("EnableArrowKeys");
    registry.Add<LevelUnlockSystem>("LevelUnlockSystem");
    registry.Add<ScrollRectEnsureVisible>("ScrollRectEnsureVisible");
    registry.Add<BlackPanel>("BlackPanel");
    registry.Add<StartUpAnimationHandler>("StartUpAnimationHandler");
    registry.Add<LevelExits>("LevelExits");
    registry.Add<LevelEndPanel>("LevelEndPanel");
    registry.Add<LevelVideoOffers>("LevelVideoOffers");
    registry.Add<HomeScreen>("HomeScreen");
    registry.Add<HouseAdPanel>("HouseAdPanel");
    registry.Add<BackKeyButton>("BackKeyButton");
    registry.Add<PauseScript>("PauseScript");
    registry.Add<SettingsScript>("SettingsScript");
    registry.Add<NPCcontroller>("NPCcontroller");
    registry.Add<LevelNPCController>("LevelNPCController");
    registry.Add<NPCModeUI>("NPCModeUI");
}

}  // namespace ps
