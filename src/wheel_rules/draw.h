// One spin's piece, drawn by the same rules on the server (which draws every spin it can) and in the game
// (which draws for itself only without the server, and then never a points piece: points are the
// server's to give).
#pragma once

#include <functional>
#include <vector>

#include "wheel_rules/table.h"

namespace wheel {

// The controlled pick of one draw of 0..99: the first piece, in wheel order, whose chance is at least
// `draw`, passing over points pieces unless `points` is set; `previous` when none is.
int ControlledPick(const std::vector<Piece>& pieces, int draw, int previous, bool points);

// Uniform in [0, n).
using Random = std::function<int(int n)>;

struct Spin {
    int piece = -1;  // the piece drawn; -1 when no piece may be drawn
    int pick = 0;    // the controlled pick made on the way (`previous` when none was)
};

// One spin over `table`: uniform over the pieces, or with `table.controlled` the controlled pick of
// random(100). Without `points` no points piece is drawn: a controlled pick that repeats a points piece
// falls back to a uniform draw over the others. `random` is called in that order, once or twice.
Spin Draw(const Table& table, const Random& random, int previous, bool points);

}  // namespace wheel
