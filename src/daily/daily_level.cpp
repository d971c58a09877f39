/*
 * Reads the due daily level from the stored preferences, and opens a level by filling the shared
 * LevelData before the level scene loads.
 */
#include "daily/daily_level.h"

#include <string>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/store/key_value_store.h"
#include "progress/game_data.h"
#include "rules/level_data.h"
#include "rules/level_tables.h"

namespace ps {

int DailyChallengeLevel() {
    return eng::PlayerPrefs::GetInt(GameData::kDailyReachedLevelKey, kFirstDailyLevel);
}

bool DetermineLevel(eng::World& world, int levelNumber) {
    if (!LevelData::Instance) {
        eng::Debug::LogError("DetermineLevel: there is no LevelData in the scene");
        return false;
    }
    LevelData& data = *LevelData::Instance;
    // Resolved before the selection fields are set, so an unknown level returns false with the
    // earlier selection still in place.
    auto parameters = data.Resolve(levelNumber);
    if (!parameters) {
        eng::Debug::LogError("DetermineLevel: there is no level " + std::to_string(levelNumber) + ": " +
                             data.WhyNoLevel(levelNumber));
        return false;
    }
    data.Apply(*parameters);
    data.currentSelectedLevel = levelNumber;
    data.isDailyChallenge = levelNumber >= kFirstDailyLevel;
    data.currentScene = CurrentScene::LevelScene;
    // Requested last, when LevelData already holds the chosen level.
    world.LoadScene(kLevelSceneIndex);
    return true;
}

}  // namespace ps
