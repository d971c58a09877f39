// SaveLoadSystem: the development tool that writes a layout built in a scene as a snapshot file, and reads
// one back with its bricks tinted by colour. The level generator writes every wave through Save.
#pragma once

#include <string>
#include <tuple>

#include "field/snapshot.h"
#include "field/wave_builder.h"
#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"

namespace ps {

class SaveLoadSystem : public eng::Behaviour {
  public:
    using BuildingInfo = ps::BuildingInfo;
    using CubeInfo = ps::CubeInfo;

    eng::Ref<eng::GameObject> CubeContainer;  // the container of the debug buttons
    static constexpr auto fields = std::tuple{eng::Field{"CubeContainer", &SaveLoadSystem::CubeContainer}};

    // Writes the snapshot of rootObject's children to the file at `filename` (created or overwritten).
    // False, with an error logged, when it cannot be written.
    bool Save(const eng::GameObject& rootObject, const std::string& filename);
    // Reads the file at `filename` and creates its objects under rootObject from "Prefabs/" + prefabName,
    // tinting colour bricks; nothing is created from a file with any problem.
    SnapshotLoadResult Load(eng::GameObject& rootObject, const std::string& filename);

    // The two debug buttons, "Save State" and "Load State", drawn every frame while this is active; their
    // files are "savefile" + LevelData.level + ".xml" in the working folder. Scenes meant for players leave
    // this component out.
    void Update() override;
    void SaveState();
    void LoadState();
    static constexpr auto operations = std::tuple{eng::Operation{"SaveState", &SaveLoadSystem::SaveState},
                                                  eng::Operation{"LoadState", &SaveLoadSystem::LoadState}};
};

// The development loader's tint for a tag (blue is drawn pure blue here), or nullopt to keep the colour.
std::optional<eng::Color> DevelopmentTint(std::string_view tag);

// Tints an object's sprite through the SpriteRenderer's "color" field; false when it has none.
bool TintSprite(eng::GameObject& object, eng::Color colour);

}  // namespace ps
