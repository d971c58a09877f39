// Relics as the user interface draws them: each relic's picture description becomes a sprite named
// "Relic" + its number the first time it is shown.
#pragma once

#include "platform/render/sprite.h"
#include "rules/main_game_data.h"
#include "rules/relic_table.h"

namespace ps {

eng::Sprite RelicSprite(const DataBase& relic, int number);

// Whether the collection lists relic `number` as complete: main-path relics below currentActiveRelic
// (and below the first daily relic, which the main path never reaches), daily relics from the first one
// up to dailyChallenge_CurrentActiveRelic - 1.
bool RelicUnlocked(const MainGameData& record, int number, int firstDailyRelic);

}  // namespace ps
