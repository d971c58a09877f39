/*
 * Counts the markers still to clear: one without a BlockScript counts while it exists, a numbered
 * brick only while it has hits left.
 */
#include "field/bricks_left.h"

#include "field/block_count.h"
#include "field/block_script.h"
#include "platform/core/world.h"

namespace ps {

int CountBricksLeft(const eng::World& world) {
    int left = 0;
    for (BlockCount* marker : world.FindObjectsOfType<BlockCount>()) {
        auto* brick = marker->GetComponent<BlockScript>();
        if (brick == nullptr || brick->remainingHits > 0) ++left;
    }
    return left;
}

}  // namespace ps
