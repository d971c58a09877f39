#include "field/register.h"

#include "field/block_count.h"
#include "field/block_script.h"
#include "field/colour_symbol.h"
#include "field/field_parts.h"
#include "field/hazards.h"
#include "field/level_loader.h"
#include "field/pickups.h"
#include "field/save_load_system.h"
#include "field/special_bricks.h"
#include "field/velocity_grenade.h"
#include "platform/anim/animator.h"
#include "platform/render/text_label.h"

namespace ps {

void RegisterFieldComponents(eng::ComponentRegistry& registry) {
    registry.Add<LevelLoader>("LevelLoader");
    registry.Add<SaveLoadSystem>("SaveLoadSystem");
    registry.Add<BlockScript>("BlockScript");
    registry.Add<HurdleBlockScript>("HurdleBlockScript");
    registry.Add<RandomColorAssigner>("RandomColorAssigner");
    registry.Add<WallScript>("WallScript");
    registry.Add<CollisionCheck>("CollisionCheck");
    registry.Add<BlockCount>("BlockCount");
    registry.Add<CoinScript>("CoinScript");
    registry.Add<DeactivateFX>("DeactivateFX");
    registry.Add<Rotate>("Rotate");
    registry.Add<VelocityGrenade>("VelocityGrenade");
    registry.Add<BombBlock>("BombBlock");
    registry.Add<BreakableBlock>("BreakableBlock");
    registry.Add<CoinMultiplierBlockScript>("CoinMultiplierBlockScript");
    registry.Add<GoldBlockScript>("GoldBlockScript");
    registry.Add<BombDoubler>("BombDoubler");
    registry.Add<SpeedBoosterScript>("SpeedBoosterScript");
    registry.Add<ExtraMarbleScript>("ExtraMarbleScript");
    registry.Add<AntagonistScript>("AntagonistScript");
    registry.Add<CannonShoot>("CannonShoot");
    registry.Add<CannonProjectile>("CannonProjectile");
    registry.Add<OutOfFieldRemover>("OutOfFieldRemover");
    registry.Add<FallingSpike>("FallingSpike");
    registry.Add<FallingSpikes>("FallingSpikes");
    registry.Add<MovingBlocker>("MovingBlocker");
    registry.Add<ExplosionScript>("ExplosionScript");
    registry.Add<ColourSymbol>("ColourSymbol");
}

}  // namespace ps
