/*
 * Makes the field's behaviours known to a component registry, so that content can refer to them;
 * it creates no objects and keeps no state.
 */
#include "field/register.h"

#include "field/block_count.h"
#include "field/block_script.h"
#include "field/colour_symbol.h"
#include "field/field_parts.h"
#include "field/hazards.h"
#include "field/hurdle_group.h"
#include "field/level_loader.h"
#include "field/pickups.h"
#include "field/save_load_system.h"
#include "field/special_bricks.h"
#include "field/velocity_grenade.h"
#include "platform/anim/animator.h"
#include "platform/render/text_label.h"

namespace ps {

// Nine of these types, among them BlockScript and WallScript, are also added by
// RegisterFieldPlayComponents, which passes their names explicitly. GoldCheckManager is added only
// there.
void RegisterFieldComponents(eng::ComponentRegistry& registry) {
    registry.Add<LevelLoader>();
    registry.Add<SaveLoadSystem>();
    registry.Add<BlockScript>();
    registry.Add<HurdleBlockScript>();
    registry.Add<HurdleGroup>();
    registry.Add<RandomColorAssigner>();
    registry.Add<WallScript>();
    registry.Add<CollisionCheck>();
    registry.Add<BlockCount>();
    registry.Add<CoinScript>();
    registry.Add<DeactivateFX>();
    registry.Add<Rotate>();
    registry.Add<VelocityGrenade>();
    registry.Add<BombBlock>();
    registry.Add<BreakableBlock>();
    registry.Add<CoinMultiplierBlockScript>();
    registry.Add<GoldBlockScript>();
    registry.Add<BombDoubler>();
    registry.Add<SpeedBoosterScript>();
    registry.Add<ExtraMarbleScript>();
    // From here to ExplosionScript the list covers every behaviour declared in hazards.h; a new
    // one there needs its own line here.
    registry.Add<AntagonistScript>();
    registry.Add<CannonShoot>();
    registry.Add<CannonProjectile>();
    registry.Add<OutOfFieldRemover>();
    registry.Add<FallingSpike>();
    registry.Add<FallingSpikes>();
    registry.Add<MovingBlocker>();
    registry.Add<ExplosionScript>();
    registry.Add<ColourSymbol>();
}

}  // namespace ps
