/*
 * Answers from the field, the ammunition and the power-up stock whether a wave can still be
 * advanced, stopping at the first thing that says yes.
 */
#include "play/useful_volleys.h"

#include "field/block_count.h"
#include "field/block_script.h"
#include "field/special_bricks.h"
#include "platform/core/world.h"
#include "play/power_ups.h"
#include "rules/colours.h"

namespace ps {

bool AnArmedVolleyCanHitABrick(const eng::World& world, PlayState& play) {
    bool armed = false;
    for (int c = 0; c < kBrickColourCount; ++c)
        armed = armed || *play.Ammunition(c) > 0;
    // Bomb blocks need no matching colour, but with every colour spent they count for nothing.
    if (armed)
        for (BombBlock* bomb : world.FindObjectsOfType<BombBlock>())
            if (!bomb->burst && !bomb->gameObject()->pendingRemoval()) return true;
    for (BlockCount* marker : world.FindObjectsOfType<BlockCount>()) {
        eng::GameObject* object = marker->gameObject();
        if (object->pendingRemoval()) continue;
        auto* brick = object->GetComponent<BlockScript>();
        // A counted object without a BlockScript has no hits to check and goes on to the colour
        // test.
        if (brick != nullptr && brick->remainingHits <= 0) continue;  // broken, playing out its end
        int colour = BrickColourOfTag(object->tag);
        // A negative colour (no colour tag) gives true even with all ammunition spent.
        if (colour < 0 || *play.Ammunition(colour) > 0) return true;
    }
    return false;
}

bool ABrickPowerUpIsInStock(const eng::World& world) {
    for (PowerUp p : {PowerUp::hammer, PowerUp::bomb, PowerUp::rainbow})
        if (std::int32_t* stock = PowerUpStock(world, int(p)); stock != nullptr && *stock > 0) return true;
    return false;
}

}  // namespace ps
