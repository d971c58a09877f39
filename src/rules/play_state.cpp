/*
 * Gives access to a world's shared play state, picks ammunition counters by colour index and puts
 * the run's values back at a level start.
 */
#include "rules/play_state.h"

#include <stdexcept>

#include "platform/core/world.h"
#include "rules/colours.h"

namespace ps {

PlayState& PlayState::Of(const eng::World& world) {
    if (PlayState* state = world.GetSystem<PlayState>()) return *state;
    throw std::logic_error("this world has no play state: build the engine with the game's rooms");
}

std::int32_t* PlayState::Ammunition(int colour) {
    if (colour < 0 || colour >= kBrickColourCount) return nullptr;
    // The colour table holds a pointer to member, so the result points into this object and
    // writing through it changes the counter itself.
    return &(this->*kBrickColours[std::size_t(colour)].ammunition);
}

void PlayState::StartLevel(std::int32_t moves, std::optional<std::int32_t> storedCoins) {
    marbleState = MarbleState::UiMode;
    colorMarbleNum = 0;
    projectedMarbleCount = 3;
    blockNum = 0;
    canGenerate = isMatchStarted = canHammer = canEnableGameOverPanel = matchHasEnded = false;
    canStartSearching = true;
    currentLevelCoinNum = 0;
    marblesToIncrease = 0;
    marblesPendingLaunch = 0;
    movesNum = moves;
    // Without a stored amount, coinNum keeps its value from before.
    if (storedCoins) coinNum = *storedCoins;
}

}  // namespace ps
