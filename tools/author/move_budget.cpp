/*
 * Picks a move budget from the sorted move counts of won plays and writes a list of budgets into
 * the text of the level tables.
 */
#include "move_budget.h"

#include <algorithm>
#include <cmath>
#include <regex>
#include <stdexcept>

namespace ps::author {

MoveBudget TunedBudget(std::vector<int> movesOfWins, int plays, float target, int fallback) {
    std::sort(movesOfWins.begin(), movesOfWins.end());
    // The wins needed, at least 1. Taking off 1e-4 keeps a float error from asking for one win
    // more: 0.6 of 10 plays needs 6.
    int wanted = std::clamp(int(std::ceil(target * float(plays) - 1e-4f)), 1, std::max(1, plays));
    MoveBudget b;
    b.reachable = int(movesOfWins.size()) >= wanted;
    // The budget is the move count of the last win needed, or of the last win there is when too
    // few were won.
    b.moves = movesOfWins.empty()
                  ? fallback
                  : std::max(1, movesOfWins[std::size_t(std::min<int>(wanted, int(movesOfWins.size())) - 1)]);
    // Can exceed the wins needed, since several plays may have used the same number of moves.
    b.winsWithin =
        int(std::count_if(movesOfWins.begin(), movesOfWins.end(), [&](int m) { return m <= b.moves; }));
    return b;
}

namespace {
std::string MovesArray(const std::vector<int>& moves) {
    std::string text = "\"moves\": [";
    for (std::size_t i = 0; i < moves.size(); ++i)
        text += (i ? ", " : "") + std::to_string(moves[i]);
    return text + "]";
}

}  // namespace

std::string WithMoves(const std::string& tables, const std::vector<int>& moves, const std::string& file) {
    std::regex list(R"("moves"\s*:\s*\[[^\]]*\])");
    if (!std::regex_search(tables, list))
        throw std::runtime_error(file + ": /LevelData/movesDB/moves: missing");
    return std::regex_replace(tables, list, MovesArray(moves), std::regex_constants::format_first_only);
}

}  // namespace ps::author
