/*
 * Adds LevelData to the component registry the caller passes in.
 */
#include "rules/register.h"

#include "rules/level_data.h"

namespace ps {

void RegisterRulesComponents(eng::ComponentRegistry& registry) {
    registry.Add<LevelData>();
}

}  // namespace ps
