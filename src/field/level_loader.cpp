#include "field/level_loader.h"

#include <charconv>

#include "platform/core/files.h"
#include "platform/core/log.h"
#include "play/level_data.h"
#include "progress/game_data.h"

namespace ps {
namespace {
// The wave number of "/savefile<N>.xml", or nullopt for any other name.
std::optional<int> WaveOfFileName(std::string_view filename) {
    constexpr std::string_view kPrefix = "savefile", kSuffix = ".xml";
    if (!filename.empty() && filename.front() == '/') filename.remove_prefix(1);
    if (!filename.starts_with(kPrefix) || !filename.ends_with(kSuffix)) return std::nullopt;
    std::string_view digits =
        filename.substr(kPrefix.size(), filename.size() - kPrefix.size() - kSuffix.size());
    int wave = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), wave);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return wave;
}
}  // namespace

std::string SnapshotFileName(int wave) {
    return "/savefile" + std::to_string(wave) + ".xml";
}

void LevelLoader::SetPlayingWave(const eng::Component* owner, const int* counter) {
    playingWaveOwner_ = owner;
    playingWave_ = counter;
}

bool LevelLoader::CoinsShownFor(std::string_view filename) {
    GameData* game = GameData::gameInstance.get();
    if (game == nullptr) return true;
    std::optional<int> wave = WaveOfFileName(filename);
    if (playingWaveOwner_ && playingWave_ != nullptr) wave = *playingWave_;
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

const SnapshotLoadResult& LevelLoader::Load(eng::GameObject& rootObject, std::string_view filename) {
    std::string path = eng::Paths::streamingAssets().string();
    if (!filename.starts_with('/')) path += '/';
    path += filename;
    lastLoad_ =
        LoadSnapshotFile(path, rootObject, TemplateRule::ByTag, CoinsShownFor(filename), "LevelLoader");
    if (lastLoad_.ok) eng::Debug::Log("Objects loaded from XML file\n");
    return lastLoad_;
}

const SnapshotLoadResult& LevelLoader::Load(eng::GameObject* rootObject, std::string_view filename) {
    if (rootObject != nullptr) return Load(*rootObject, filename);
    lastLoad_ = {};
    lastLoad_.file = std::string(filename);
    lastLoad_.problems.push_back({lastLoad_.file, "", "no container to load the wave into"});
    eng::Debug::LogError("LevelLoader: " + lastLoad_.problems.back().Text());
    return lastLoad_;
}

}  // namespace ps
