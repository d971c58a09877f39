/*
 * Adds LevelData to the component registry under its content name.
 */
#include "play/level_data_register.h"

#include "play/level_data.h"

namespace ps {

void RegisterLevelDataComponents(eng::ComponentRegistry& registry) {
    registry.Add<LevelData>("LevelData");
}

}  // namespace ps
