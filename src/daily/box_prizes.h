// The prizes a gift box can hide, by prize number.
#pragma once

#include "rules/main_game_data.h"

namespace ps {

inline constexpr int kBoxPrizeCount = 6;  // 0 hammer, 1 x-ray, 2 bomb, 3 rainbow, 4 time booster, 5 coins
inline constexpr int kBoxPrizeCoins = 5;

// Adds the prize to the record; false for a number that names no prize.
bool GrantBoxPrize(MainGameData& record, int prize);

}  // namespace ps
