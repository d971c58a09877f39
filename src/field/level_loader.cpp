/*
 * Turns a snapshot file name into a path under the streaming assets folder and has the wave built
 * from it under a given container. Scene start and callers with a wave number go through the same
 * load, which also settles whether coins are built. The result is kept in one member and returned
 * by reference, so the next load overwrites what an earlier caller still holds.
 */
#include "field/level_loader.h"

#include "platform/core/files.h"
#include "platform/core/log.h"
#include "progress/game_data.h"
#include "rules/level_data.h"

namespace ps {

bool LevelLoader::CoinsShownFor(std::string_view filename, std::optional<int> playingWave) {
    GameData* game = GameData::gameInstance.get();
    if (game == nullptr) return true;
    std::optional<int> wave = playingWave ? playingWave : WaveOfFileName(filename);
    // A name that yields no wave number shows its coins. With currentLevel 12, wave 11 hides them
    // and wave 12 shows them.
    return !wave || *wave >= game->mainGameDB.currentLevel;
}

void LevelLoader::Start() {
    LevelData* data = LevelData::Instance.get();
    if (data == nullptr || !CubeContainer) {
        eng::Debug::LogError(data == nullptr
                                 ? "LevelLoader: no LevelData, no wave loaded at scene start"
                                 : "LevelLoader: no CubeContainer, no wave loaded at scene start");
        return;
    }
    Load(*CubeContainer, SnapshotFileName(data->level));
}

const SnapshotLoadResult& LevelLoader::Load(eng::GameObject& rootObject, std::string_view filename,
                                            std::optional<int> playingWave) {
    std::string path = eng::Paths::streamingAssets().string();
    if (!filename.starts_with('/')) path += '/';
    path += filename;
    lastLoad_ = LoadSnapshotFile(path, rootObject, TemplateRule::ByTag, CoinsShownFor(filename, playingWave),
                                 "LevelLoader");
    if (lastLoad_.ok) eng::Debug::Log("Objects loaded from XML file\n");
    return lastLoad_;
}

const SnapshotLoadResult& LevelLoader::Load(eng::GameObject* rootObject, std::string_view filename,
                                            std::optional<int> playingWave) {
    if (rootObject != nullptr) return Load(*rootObject, filename, playingWave);
    // Clearing first keeps lastLoad() from still reporting the previous wave.
    lastLoad_ = {};
    lastLoad_.file = std::string(filename);
    lastLoad_.problems.push_back({lastLoad_.file, "", "no container to load the wave into"});
    eng::Debug::LogError("LevelLoader: " + lastLoad_.problems.back().Text());
    return lastLoad_;
}

}  // namespace ps
