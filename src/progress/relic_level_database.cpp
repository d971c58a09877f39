/*
 * Keeps the relic table and brings it into step with the saved progress at start-up. Awake fills
 * the table from its content file; Start, on the copy that holds the world's slot, has GameData
 * load the record, then marks used relics and recounts the completed ones before GameData's own
 * marking runs. The load must come first, because the recount reads the record's active relic
 * numbers and saves the whole record back.
 */
#include "progress/relic_level_database.h"

#include <algorithm>
#include <string>

#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/store/key_value_store.h"
#include "progress/game_data.h"
#include "rules/level_data.h"
#include "rules/level_tables_file.h"

namespace ps {

void RelicLevelDatabase::Awake() {
    if (eng::ClaimLongLived(this, world().Slot<RelicLevelDatabase>())) LoadTablesFile(*this, tablesFile);
}

void RelicLevelDatabase::Start() {
    // A second copy stops here, so the record is loaded and recounted by the slot's holder alone.
    if (relicDBins(world()) != this) return;
    GameData* game = GameData::gameInstance(world());
    if (game == nullptr) {
        eng::Debug::LogError("RelicLevelDatabase: no GameData to load the progress record into");
        return;
    }
    // Without this load the recount below would save the values in memory over the stored
    // progress.
    game->LoadData();
    MarkUsedRelics();
    RecountCompletedRelics();
    loaded_ = true;
    game->StartUpRelicMarking();
}

// Numbers start at 1: relic 1 is index 0, while 0 or size + 1 gives null. The pointer goes into
// relicDB, so it is lost if the vector reallocates.
DataBase* RelicLevelDatabase::Relic(int number) {
    if (number < 1 || std::size_t(number) > relicDB.size()) return nullptr;
    return &relicDB[std::size_t(number) - 1];
}

DataBase* RelicNumbered(const eng::World& world, int number) {
    RelicLevelDatabase* table = RelicLevelDatabase::relicDBins(world);
    return table != nullptr ? table->Relic(number) : nullptr;
}

int RelicLevelDatabase::DailyChallengeStartingRelicNum(const eng::World& world) {
    LevelData* data = LevelData::Instance(world);
    return data != nullptr ? data->dailyChallengeStartingRelicNum : kDailyChallengeStartingRelicNum;
}

void RelicLevelDatabase::MarkUsedRelics() {
    for (std::size_t i = 0; i < relicDB.size(); ++i) {
        int cycles = eng::PlayerPrefs::GetInt(std::string(kRelicUsedsKey) + std::to_string(i + 1), 0);
        // A relic counts as used when its finished cycles are exactly its relicType value plus
        // one: value 0 needs 1 cycle, value 2 needs 3. The flag is only set here, never cleared.
        if (cycles >= 1 && cycles <= 3 && int(relicDB[i].relicType) == cycles - 1) relicDB[i].isUsed = true;
    }
}

// Needs a GameData in the world, which Start has checked. The active relic itself is not counted,
// as both ranges stop just before it.
void RelicLevelDatabase::RecountCompletedRelics() {
    MainGameData& record = GameData::gameInstance(world())->mainGameDB;
    auto count = [&](int first, int end) {  // relic numbers first to end - 1, within the table
        first = std::max(first, 1);
        end = std::min<long long>(end, (long long)relicDB.size() + 1);
        for (int n = first; n < end; ++n) {
            switch (relicDB[std::size_t(n) - 1].relicType) {
                case RelicType::Common:
                    ++_commonRelicCollectedCount;
                    break;
                case RelicType::Rare:
                    ++_rareRelicCollectedCount;
                    break;
                case RelicType::SuperRare:
                    ++_superRareRelicCollectedCount;
                    break;
            }
        }
    };
    int daily = DailyChallengeStartingRelicNum(world());
    // With daily at 101 and currentActiveRelic at 5 this counts relics 1 to 4; the min keeps the
    // main path out of the daily relics.
    count(1, std::min(record.currentActiveRelic, daily));
    count(daily, record.dailyChallenge_CurrentActiveRelic);
    // The totals replace the record's figures instead of adding to them, so recounting at every
    // start does not inflate them.
    record.commonRelicsCollectedCount = _commonRelicCollectedCount;
    record.rareRelicsCollectedCount = _rareRelicCollectedCount;
    record.superRareRelicCollectedCount = _superRareRelicCollectedCount;
    GameData::gameInstance(world())->SaveData();
    _commonRelicCollectedCount = _rareRelicCollectedCount = _superRareRelicCollectedCount = 0;
}

}  // namespace ps
