/*
 * Registers the progress record's holder and the relic table in the caller's component registry.
 */
#include "progress/register.h"

#include "progress/game_data.h"
#include "progress/relic_level_database.h"

namespace ps {

void RegisterProgressComponents(eng::ComponentRegistry& registry) {
    registry.Add<GameData>();
    registry.Add<RelicLevelDatabase>();
}

}  // namespace ps
