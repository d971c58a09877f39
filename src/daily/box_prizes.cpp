/*
 * Pays one gift-box prize by raising the matching counter in the caller's record: one item, or
 * kBoxPrizeCoins coins. Saving is left to the caller, and an unknown number changes nothing.
 */
#include "daily/box_prizes.h"

namespace ps {

bool GrantBoxPrize(MainGameData& record, int prize) {
    switch (prize) {
        case 0:
            ++record.hammerCount;
            return true;
        case 1:
            ++record.xRayCount;
            return true;
        case 2:
            ++record.bombCount;
            return true;
        case 3:
            ++record.rainbowCount;
            return true;
        case 4:
            ++record.timeBoosterCount;
            return true;
        case 5:
            record.coinCount += kBoxPrizeCoins;
            return true;
        default:
            return false;
    }
}

}  // namespace ps
