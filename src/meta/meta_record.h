// The progress record and relic table as the meta screens reach them; null when the scene was opened
// without the long-lived services.
#pragma once

#include "progress/game_data.h"
#include "progress/relic_level_database.h"

namespace ps {

inline MainGameData* Record() {
    GameData* game = GameData::gameInstance.get();
    return game != nullptr ? &game->mainGameDB : nullptr;
}
inline void SaveRecord() {
    if (GameData* game = GameData::gameInstance.get()) game->SaveData();
}
inline DataBase* RelicNumbered(int number) {
    RelicLevelDatabase* table = RelicLevelDatabase::relicDBins.get();
    return table != nullptr ? table->Relic(number) : nullptr;
}

}  // namespace ps
