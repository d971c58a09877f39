/*
 * Copies the record's counts into texts found by tag. A tag with no object is skipped, and without
 * a record the texts stay as they are.
 */
#include "meta/top_panel.h"

#include "meta/meta_record.h"
#include "progress/displayed_text.h"

namespace ps {

void TopPanel::OnEnable() {
    const MainGameData* record = Record();
    if (record == nullptr) return;
    if (eng::GameObject* boosters = world().FindWithTag("BoosterText"))
        SetDisplayedText(*boosters, std::to_string(record->timeBoosterCount));
    if (eng::GameObject* coins = world().FindWithTag("CoinText"))
        SetDisplayedText(*coins, std::to_string(record->coinCount));
}

}  // namespace ps
