/*
 * Adds the component types of the meta screens to the registry passed in by the caller, and keeps
 * no state.
 */
#include "meta/register.h"

#include "meta/achievement_animation_handler.h"
#include "meta/achievement_manager.h"
#include "meta/draggable_relic.h"
#include "meta/heart_reset.h"
#include "meta/internet_checking.h"
#include "meta/on_container_drop.h"
#include "meta/pentamino_creature_level_xml_manager.h"
#include "meta/relic_creator.h"
#include "meta/relic_progress.h"
#include "meta/store_script.h"
#include "meta/timer_and_reward_script.h"
#include "meta/top_panel.h"

namespace ps {

// Types are named one by one, so a new component of these screens needs its header included above
// and its own Add line here. Plain structs such as Achievements and RelicLevelData are not
// components and stay out.
void RegisterMetaComponents(eng::ComponentRegistry& registry) {
    registry.Add<RelicCreator>();
    registry.Add<DraggableRelic>();
    registry.Add<OnContainerDrop>();
    registry.Add<TimerAndRewardScript>();
    registry.Add<PentaminoCreatureLevelXMLManager>();
    registry.Add<InternetChecking>();
    registry.Add<StoreScript>();
    registry.Add<HeartReset>();
    registry.Add<TopPanel>();
    registry.Add<RelicProgress>();
    registry.Add<AchievementManager>();
    registry.Add<AchievementAnimationHandler>();
}

}  // namespace ps
