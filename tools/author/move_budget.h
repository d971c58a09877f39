// The tuner's rule: which move budget makes a level win as often as its target asks, from plays measured
// with a generous budget. The autoplayer does not play by the moves it has left, so a play that won within
// M moves would have won with a budget of M, and one that needed more would have lost.
#pragma once

#include <string>
#include <vector>

namespace ps::author {

struct MoveBudget {
    int moves = 0;
    int winsWithin = 0;      // measured plays that won within `moves`
    bool reachable = false;  // whether enough plays won at all to reach the target
};

// `movesOfWins`: the moves each won play used (any order); `plays`: every play measured, won or not. The
// least budget at which the share of wins reaches `target`; at least one win is asked for. When too few
// plays won at all, the budget of every win (or `fallback` without any).
MoveBudget TunedBudget(std::vector<int> movesOfWins, int plays, float target, int fallback);

// The level tables' text (`file` names it in errors) with its moves list ("moves": [...]) replaced by
// `moves`; the rest of the text stays as it was written. Throws std::runtime_error without such a list.
std::string WithMoves(const std::string& tables, const std::vector<int>& moves, const std::string& file);

}  // namespace ps::author
