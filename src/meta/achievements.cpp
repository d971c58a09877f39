/*
 * Maps a goal's chosen statistic to the matching counter of the progress record and returns it as
 * a float, the type of variableAmount, without changing the record.
 */
#include "meta/achievements.h"

namespace ps {

float Achievements::Measure(AffectingVariable variable, const MainGameData& r) {
    using V = AffectingVariable;
    switch (variable) {
        case V::Coins:
            return float(r.coinCount);
        case V::Levels:
            // One is taken off, so a record at level 1 measures 0 and one at level 8 measures 7.
            return float(r.currentLevel - 1);
        case V::BrickBreaking:
            return float(r.brokenBricksCount);
        case V::BreakableRocksCleared:
            return float(r.brokenBreakableRocksCount);
        case V::RainbowMarbleUsedNum:
            return float(r.rainbowMarbleUsedCount);
        case V::XRayVisionUsedNum:
            return float(r.xRayUsedCount);
        case V::BombUsedNum:
            return float(r.bombUsedCount);
        case V::HammerUsedNum:
            return float(r.hammerUsedCount);
        case V::TotalRelicsCollected:
            // The three kinds are added before the conversion: 3 common, 2 rare and 1 super rare
            // measure 6.
            return float(r.commonRelicsCollectedCount + r.rareRelicsCollectedCount +
                         r.superRareRelicCollectedCount);
        case V::CommonRelicsCollected:
            return float(r.commonRelicsCollectedCount);
        case V::RareRelicsCollected:
            return float(r.rareRelicsCollectedCount);
        case V::SuperRareRelicsCollected:
            return float(r.superRareRelicCollectedCount);
    }
    // Reached when no case matches, such as a 12 cast to the enum.
    return 0;
}

}  // namespace ps
