// LevelLoader: creates a wave's objects from its snapshot file in the streaming assets folder.
//
// A file that is missing, unreadable, not well-formed, names an unknown tag or a template that does not
// exist (or cannot be loaded) builds nothing at all: the problems are logged as errors naming the file and
// the entry, and lastLoad() reports the load as not ok with nothing created. Such a wave, like one with no
// brick, cannot be played: the level controller stops the level there and books nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "field/snapshot.h"
#include "field/wave_builder.h"
#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"

namespace ps {

class LevelLoader : public eng::Behaviour {
  public:
    using BuildingInfo = ps::BuildingInfo;
    using CubeInfo = ps::CubeInfo;

    eng::Ref<eng::GameObject> CubeContainer;  // where the wave loaded at scene start goes
    static constexpr auto fields = std::tuple{eng::Field{"CubeContainer", &LevelLoader::CubeContainer}};

    // Loads the chosen level's first wave (LevelData.level) into CubeContainer.
    void Start() override;

    // Creates the objects of wave `wave` (its snapshot file in the streaming assets folder) under
    // `rootObject`; synchronous. `playingWave` is the wave the level controller is playing when it asks
    // (its currentLevel), for the coin rule; without one, the loaded wave stands in.
    const SnapshotLoadResult& Load(eng::GameObject& rootObject, int wave,
                                   std::optional<int> playingWave = std::nullopt);
    // The same for a container held by reference; a missing container builds nothing and is reported.
    const SnapshotLoadResult& Load(eng::GameObject* rootObject, int wave,
                                   std::optional<int> playingWave = std::nullopt);
    const SnapshotLoadResult& lastLoad() const { return lastLoad_; }

    // Whether coin entries are built on wave `wave`: only at or past the player's furthest wave.
    bool CoinsShownOn(int wave) const;

  private:
    SnapshotLoadResult lastLoad_;
};

}  // namespace ps
