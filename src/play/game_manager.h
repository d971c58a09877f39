// The level controller: one level run in the level scene, and the play counters the whole field shares.
#pragma once

#include <cstdint>
#include <tuple>

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace ps {

class GameManager : public eng::Behaviour {
  public:
    // --- shared play counters. They live for the whole application; the level start resets part of them.
    static inline std::int32_t movesNum = 0;
    static inline std::int32_t currentMarbleHitCount = 0;
    static inline std::int32_t blockNum = 0;
    static inline bool isMatchStarted = false;
    static inline bool canGenerate = false;
    static inline bool canHammer = false;
    static inline std::int32_t coinNum = 0;
    static inline std::int32_t currentLevelCoinNum = 0;
    static inline std::int32_t projectedMarbleCount = 3;
    static inline std::int32_t marblesToIncrease = 0;
    static inline bool isMovesRewardVideo = false;
    static inline bool isDoubleCoinRewardVideo = false;
    static inline bool canEnableGameOverPanel = false;
    static inline bool canStartSearching = true;
    static inline bool matchHasEnded = false;
    // Ammunition: volleys left in the current wave for colour 0 to 3.
    static inline std::int32_t redClicked = 0;
    static inline std::int32_t blueClicked = 0;
    static inline std::int32_t yellowClicked = 0;
    static inline std::int32_t greenClicked = 0;
    // Per-wave statistics, booked when a wave is cleared.
    static inline std::int32_t _brokenBricksCount = 0;
    static inline std::int32_t _brokenBreakableRocksCount = 0;
    static inline std::int32_t _rainbowMarbleUsedCount = 0;
    static inline std::int32_t _xRayUsedCount = 0;
    static inline std::int32_t _bombUsedCount = 0;
    static inline std::int32_t _hammerUsedCount = 0;

    // Puts every static field back to its class default (a fresh application), for tests and tools.
    static void RestoreClassDefaults() {
        movesNum = 0, currentMarbleHitCount = 0, blockNum = 0;
        isMatchStarted = false, canGenerate = false, canHammer = false;
        coinNum = 0, currentLevelCoinNum = 0, projectedMarbleCount = 3, marblesToIncrease = 0;
        isMovesRewardVideo = false, isDoubleCoinRewardVideo = false, canEnableGameOverPanel = false;
        canStartSearching = true, matchHasEnded = false;
        redClicked = 0, blueClicked = 0, yellowClicked = 0, greenClicked = 0;
        _brokenBricksCount = 0, _brokenBreakableRocksCount = 0, _rainbowMarbleUsedCount = 0;
        _xRayUsedCount = 0, _bombUsedCount = 0, _hammerUsedCount = 0;
    }
};

}  // namespace ps
