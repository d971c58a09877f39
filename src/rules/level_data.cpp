/*
 * Turns a level number into the level a world is about to play. Awake fills the tables from a
 * content file, and OpenLevel looks the number up in them, checks the heart, and only then has
 * Apply overwrite the parameters. Both refusals come before the first write, so a failed call
 * leaves the earlier choice whole.
 */
#include "rules/level_data.h"

#include "platform/core/files.h"
#include "platform/core/log.h"
#include "rules/level_tables_file.h"
#include "rules/main_game_data.h"

namespace ps {

void LevelData::Awake() {
    // The file is read only when this object wins the world's slot.
    if (eng::ClaimLongLived(this, world().Slot<LevelData>())) LoadTablesFile(*this, tablesFile);
}

std::string LevelData::WhyNoLevel(int levelNumber) const {
    std::string why = ps::WhyNoLevel(levelNumber, tables());
    if (why.empty()) return {};
    // The joined text reads like "Levels/LevelTables.json: /LevelData/subLevelCountDB/2/sublevel:
    // ...".
    return (tablesFile.empty() ? std::string("the level tables") : tablesFile) + ": /LevelData" + why;
}

void LevelData::Apply(const LevelParameters& parameters) {
    level = parameters.firstWave;
    subLevelCount = parameters.subLevelCount;
    if (parameters.minBlockNum && parameters.maxBlockNum) {
        mainLevelMinBlockNum = *parameters.minBlockNum;
        mainLevelMaxBlockNum = *parameters.maxBlockNum;
    }
    // Written even when empty, or the range of the level chosen before would carry over.
    mainLevelMinGrenades = parameters.minGrenades.value_or(0);
    mainLevelMaxGrenades = parameters.maxGrenades.value_or(0);
    if (parameters.moves) levelMoves = *parameters.moves;
}

bool OnLevelArea(const eng::World& world) {
    const LevelData* data = LevelData::Instance(world);
    return data == nullptr || data->currentScene == CurrentScene::LevelScene;
}

bool MayEnterLevel(const MainGameData* progress) {
    return progress != nullptr && progress->heartCount > 0;
}

LevelOpening LevelData::OpenLevel(int levelNumber, LevelEntry entry, const MainGameData* progress) {
    std::optional<LevelParameters> parameters = Resolve(levelNumber);
    if (!parameters) {
        eng::Debug::LogWarning("LevelData: there is no level " + std::to_string(levelNumber) + ": " +
                               WhyNoLevel(levelNumber));
        return LevelOpening::NoSuchLevel;
    }
    // Tested after the lookup, so an unknown level gives NoSuchLevel even to a player without
    // hearts. The heart is not deducted here.
    if (entry == LevelEntry::ByPlayer && !MayEnterLevel(progress)) return LevelOpening::NoHeart;
    Apply(*parameters);
    currentSelectedLevel = levelNumber;
    isDailyChallenge = levelNumber >= kFirstDailyLevel;
    currentScene = CurrentScene::LevelScene;
    return LevelOpening::Opened;
}

}  // namespace ps
