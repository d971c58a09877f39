// The end of a turn, written once for every place that closes one: the landing floor when the shot's
// marbles are in (on the spot, or when the player arrives where the last one landed), the landing after a
// hammer strike, and a shot released with nothing to launch.
//
// Closing a turn takes the bricks left as the landing floor counts them (the caller counts, since only
// the field knows its bricks). With none left the wave is marked as ended, and the player's run animation
// is told that the shot is over; otherwise the shot is handed back to the player (`idle`). A turn that
// used the player's shot spends one move first; the hammer's does not.
#pragma once

namespace eng {
class Animator;
}

namespace ps {

struct PlayState;

void SpendMove(PlayState& play);

// Returns whether the wave has ended.
bool CloseTurn(PlayState& play, int bricksLeft, eng::Animator* playerRun);

}  // namespace ps
