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
    LevelData* data = LevelData::Instance(world);
    if (data == nullptr) {
        eng::Debug::LogError("DetermineLevel: there is no LevelData in the scene");
        return false;
    }
    switch (data->OpenLevel(levelNumber, LevelEntry::ByPlayer, StoredProgress(world))) {
        case LevelOpening::NoSuchLevel:
            return false;
        case LevelOpening::NoHeart:
            eng::Debug::LogWarning("DetermineLevel: no heart left to enter level " +
                                   std::to_string(levelNumber));
            return false;
        case LevelOpening::Opened:
            break;
    }
    world.LoadScene(kLevelSceneIndex);
    return true;
}

}  // namespace ps
