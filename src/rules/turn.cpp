/*
 * Changes the shared play state at the end of a turn: one function takes off a move, the other
 * stores the brick count and decides whether the wave goes on.
 */
#include "rules/turn.h"

#include "platform/anim/animator.h"
#include "rules/play_state.h"

namespace ps {

void SpendMove(PlayState& play) {
    play.movesNum -= 1;
}

bool CloseTurn(PlayState& play, int bricksLeft, eng::Animator* playerRun) {
    play.blockNum = bricksLeft;
    if (play.blockNum >= 1) {
        play.marbleState = MarbleState::idle;
        return false;
    }
    // A null animator skips only the triggers; the wave still ends.
    if (playerRun != nullptr) {
        playerRun->SetTrigger("LeftSideEnd");
        playerRun->SetTrigger("RightSideEnd");
    }
    play.matchHasEnded = true;
    return true;
}

}  // namespace ps
