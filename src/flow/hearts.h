// Hearts, as the menus and the level's exits spend them: never below 0.
#pragma once

namespace ps {

struct MainGameData;

// The stored progress record, or null while no progress store exists.
MainGameData* StoredProgress();
int HeartsLeft();
// Takes one heart (none below 0) and stores the hearts only.
void SpendHeart();

}  // namespace ps
