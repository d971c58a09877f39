// The play state the whole field shares during a level run: the shot state, the counters the level
// controller, the aimer, the colour wheel, the landing floor, bricks, pickups and the hammer read and
// write, and the per-wave statistics.
//
// It belongs to the engine that runs the game (one per application, one per test), as a room without a
// frame step, so nothing of it outlives its engine and no test has to put it back by hand. The level start
// (`StartLevel`, called by the level controller) is the one place that resets what a new level resets;
// the rest keeps its value for the whole application, as the per-wave statistics wait to be booked.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/core/system.h"

namespace eng {
class World;
}

namespace ps {

// The shot state machine.
enum class MarbleState : std::int32_t { idle = 0, choose = 1, aim = 2, shoot = 3, wait = 4, UiMode = 5 };

struct PlayState : eng::EngineSystem {
    // The world's play state. Throws std::logic_error for a world built without one, which is a wiring
    // fault of the caller (the game, the tests and the benchmarks all build theirs with one).
    static PlayState& Of(const eng::World& world);

    // --- the level controller's shared counters
    std::int32_t movesNum = 0;
    std::int32_t currentMarbleHitCount = 0;
    std::int32_t blockNum = 0;
    bool isMatchStarted = false;
    bool canGenerate = false;
    bool canHammer = false;
    std::int32_t coinNum = 0;
    std::int32_t currentLevelCoinNum = 0;
    std::int32_t projectedMarbleCount = 3;
    std::int32_t marblesToIncrease = 0;
    bool isMovesRewardVideo = false;
    bool isDoubleCoinRewardVideo = false;
    bool canEnableGameOverPanel = false;
    bool canStartSearching = true;
    bool matchHasEnded = false;
    // Marbles a pickup has promised to this shot and not sent yet (a bomb doubler's extras): they count
    // as marbles waiting for launch, so the turn stays open for them.
    std::int32_t marblesPendingLaunch = 0;
    // Ammunition: volleys left in the current wave for colour 0 to 3 (see the colour table).
    std::int32_t redClicked = 0;
    std::int32_t blueClicked = 0;
    std::int32_t yellowClicked = 0;
    std::int32_t greenClicked = 0;
    // Per-wave statistics, booked when a wave is cleared.
    std::int32_t _brokenBricksCount = 0;
    std::int32_t _brokenBreakableRocksCount = 0;
    std::int32_t _rainbowMarbleUsedCount = 0;
    std::int32_t _xRayUsedCount = 0;
    std::int32_t _bombUsedCount = 0;
    std::int32_t _hammerUsedCount = 0;

    // --- the aimer's shot state
    MarbleState marbleState = MarbleState::idle;
    // --- the colour wheel: marble template index of the next volley, 0 to 3 colours, 4 rainbow, 5 bomb
    std::int32_t colorMarbleNum = 0;
    // --- coins paid per coin pickup
    std::int32_t coinAddition = 1;
    // --- the hammer's flags, read by the landing floor when the player lands after a strike
    bool isComingFromUp = false;
    bool canStartHammerAnimatin = false;
    bool canTapOnBlock = false;

    // The ammunition counter of colour 0 to 3; null for any other index.
    std::int32_t* Ammunition(int colour);

    // What the start of a level resets: the shot and the wheel, the counters of a run, the moves and, when
    // a progress record is there, the coins the run starts with. The level controller draws the
    // ammunition right after.
    void StartLevel(std::int32_t moves, std::optional<std::int32_t> storedCoins);
};

}  // namespace ps
