#include "move_budget.h"

#include <algorithm>
#include <cmath>

namespace ps::author {

MoveBudget TunedBudget(std::vector<int> movesOfWins, int plays, float target, int fallback) {
    std::sort(movesOfWins.begin(), movesOfWins.end());
    int wanted = std::clamp(int(std::ceil(target * float(plays) - 1e-4f)), 1, std::max(1, plays));
    MoveBudget b;
    b.reachable = int(movesOfWins.size()) >= wanted;
    b.moves = movesOfWins.empty()
                  ? fallback
                  : std::max(1, movesOfWins[std::size_t(std::min<int>(wanted, int(movesOfWins.size())) - 1)]);
    b.winsWithin =
        int(std::count_if(movesOfWins.begin(), movesOfWins.end(), [&](int m) { return m <= b.moves; }));
    return b;
}

}  // namespace ps::author
