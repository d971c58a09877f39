#include "field/register.h"

#include "field/level_loader.h"
#include "field/save_load_system.h"

namespace ps {

void RegisterFieldComponents(eng::ComponentRegistry& registry) {
    registry.Add<LevelLoader>("LevelLoader");
    registry.Add<SaveLoadSystem>("SaveLoadSystem");
}

}  // namespace ps
