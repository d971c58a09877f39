#include "field/register_play.h"

#include "field/block_count.h"
#include "field/block_script.h"
#include "field/field_parts.h"
#include "field/gold_check_manager.h"
#include "field/hammer_script.h"
#include "platform/anim/animator.h"
#include "platform/render/text_label.h"

namespace ps {

void RegisterFieldPlayComponents(eng::ComponentRegistry& registry) {
    registry.Add<BlockScript>("BlockScript");
    registry.Add<HurdleBlockScript>("HurdleBlockScript");
    registry.Add<RandomColorAssigner>("RandomColorAssigner");
    registry.Add<WallScript>("WallScript");
    registry.Add<CollisionCheck>("CollisionCheck");
    registry.Add<BlockCount>("BlockCount");
    registry.Add<CoinScript>("CoinScript");
    registry.Add<DeactivateFX>("DeactivateFX");
    registry.Add<Rotate>("Rotate");
    // After every per-frame step, so that it reads the marble count the level controller took this frame.
    registry.Add<GoldCheckManager>("GoldCheckManager");
}

}  // namespace ps
