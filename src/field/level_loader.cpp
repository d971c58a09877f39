/*
 * Loads a wave's snapshot file into a container object, at scene start for the current level or on
 * request for a given wave. Every load stores its outcome in lastLoad_ and returns a reference to
 * it, so a caller that needs an earlier result must copy it before loading again.
 */
#include "field/level_loader.h"

#include "platform/core/files.h"
#include "platform/core/log.h"
#include "progress/game_data.h"
#include "rules/level_data.h"
#include "rules/wave_files.h"

namespace ps {

// Coins are hidden on waves already passed: with currentLevel 5, wave 4 hides them and wave 5
// shows them. Without stored progress they are shown.
bool LevelLoader::CoinsShownOn(int wave) const {
    const MainGameData* stored = StoredProgress(world());
    return stored == nullptr || wave >= stored->currentLevel;
}

void LevelLoader::Start() {
    LevelData* data = LevelData::Instance(world());
    if (data == nullptr || !CubeContainer) {
        eng::Debug::LogError(data == nullptr
                                 ? "LevelLoader: no LevelData, no wave loaded at scene start"
                                 : "LevelLoader: no CubeContainer, no wave loaded at scene start");
        return;
    }
    Load(*CubeContainer, data->level);
}

const SnapshotLoadResult& LevelLoader::Load(eng::GameObject& rootObject, int wave,
                                            std::optional<int> playingWave) {
    const std::string path = eng::Paths::streamingAssets().string() + '/' + SnapshotFileName(wave);
    // The file comes from wave, but coins are judged by playingWave when given, so file 3 played
    // as wave 12 is treated as 12.
    lastLoad_ = LoadSnapshotFile(path, rootObject, TemplateRule::ByTag,
                                 CoinsShownOn(playingWave.value_or(wave)), "LevelLoader");
    if (lastLoad_.ok) eng::Debug::Log("Objects loaded from XML file\n");
    return lastLoad_;
}

const SnapshotLoadResult& LevelLoader::Load(eng::GameObject* rootObject, int wave,
                                            std::optional<int> playingWave) {
    if (rootObject != nullptr) return Load(*rootObject, wave, playingWave);
    // Clears the previous result first, so a failed call cannot be mistaken for an earlier
    // successful load.
    lastLoad_ = {};
    lastLoad_.file = SnapshotFileName(wave);
    lastLoad_.problems.push_back({lastLoad_.file, "", "no container to load the wave into"});
    eng::Debug::LogError("LevelLoader: " + lastLoad_.problems.back().Text());
    return lastLoad_;
}

}  // namespace ps
