/*
 * Reads and spends the hearts kept in the GameData singleton, and copes with its absence.
 */
#include "flow/hearts.h"

#include "progress/game_data.h"
#include "rules/main_game_data.h"

namespace ps {

// The pointer leads into GameData itself, so do not keep it beyond that object's life.
MainGameData* StoredProgress() {
    GameData* data = GameData::gameInstance.get();
    return data ? &data->mainGameDB : nullptr;
}

int HeartsLeft() {
    MainGameData* stored = StoredProgress();
    return stored ? stored->heartCount : 0;
}

// At 0 hearts the count stays, but the save still runs.
void SpendHeart() {
    GameData* data = GameData::gameInstance.get();
    if (data == nullptr) return;
    if (data->mainGameDB.heartCount > 0) data->mainGameDB.heartCount -= 1;
    data->SaveLoosingGame();
}

}  // namespace ps
