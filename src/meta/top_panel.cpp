/*
 * Copies the time booster and coin counts from the stored record to the objects tagged for them
 * whenever the panel is enabled. Without a record both texts stay as they are, and a tag that
 * finds no object is skipped.
 */
#include "meta/top_panel.h"

#include "progress/displayed_text.h"
#include "progress/game_data.h"
#include "progress/relic_level_database.h"

namespace ps {

void TopPanel::OnEnable() {
    const MainGameData* record = StoredProgress(world());
    if (record == nullptr) return;
    if (eng::GameObject* boosters = world().FindWithTag("BoosterText"))
        SetDisplayedText(*boosters, std::to_string(record->timeBoosterCount));
    if (eng::GameObject* coins = world().FindWithTag("CoinText"))
        SetDisplayedText(*coins, std::to_string(record->coinCount));
}

}  // namespace ps
