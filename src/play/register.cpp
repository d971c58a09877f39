#include "play/register.h"

// Registering a type copies its reference fields: the referenced types must be complete here.
#include "platform/anim/animator.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/text_label.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "play/ammunition_display.h"
#include "play/game_manager.h"
#include "play/gold_check_manager.h"
#include "play/grenade_pooler.h"
#include "play/hammer_script.h"
#include "play/level_completion_pentamino.h"
#include "play/player_direction.h"
#include "play/player_stats.h"
#include "play/power_up_title.h"
#include "play/trajectory_script.h"
#include "play/wheel_marble_selection.h"

namespace ps {

void RegisterPlayComponents(eng::ComponentRegistry& registry) {
    // Frame order: the colour wheel sees a press before aiming can take it, aiming runs before the level
    // controller (which creates the volley in the frame aiming starts), and both before the rest.
    registry.Add<WheelMarbleSelection>({.executionOrder = -300});
    registry.Add<TrajectoryScript>({.executionOrder = -200});
    registry.Add<GameManager>({.executionOrder = -100});
    registry.Add<PlayerDirection>();
    registry.Add<LevelCompletionPentamino>();
    registry.Add<PlayerStats>();
    registry.Add<MovementControls>();
    registry.Add<GrenadePooler>();
    registry.Add<PowerUpTitle>();
    registry.Add<HammerScript>();
    registry.Add<AmmunitionDisplay>();
    registry.Add<DisableFXHandler>();
    // Its after-update step reads the marble count the level controller took this frame.
    registry.Add<GoldCheckManager>();
}

}  // namespace ps
