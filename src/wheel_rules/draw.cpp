/*
 * Holds no state between spins: `previous` comes in and `pick` goes out with every call.
 */
#include "wheel_rules/draw.h"

namespace wheel {

int ControlledPick(const std::vector<Piece>& pieces, int draw, int previous, bool points) {
    // Order counts: with chances 20, 50, 40 a draw of 30 takes index 1, and index 2 is reached
    // only when index 1 is passed over.
    for (std::size_t i = 0; i < pieces.size(); ++i)
        if (pieces[i].chance >= draw && (points || pieces[i].category != Category::Money)) return int(i);
    return previous;
}

Spin Draw(const Table& table, const Random& random, int previous, bool points) {
    const int count = int(table.pieces.size());
    if (points) {
        if (!table.controlled) return {random(count), previous};
        const int pick = ControlledPick(table.pieces, random(100), previous, true);
        return {pick, pick};
    }
    std::vector<int> allowed;
    for (int i = 0; i < count; ++i)
        if (!table.IsPoints(i)) allowed.push_back(i);
    if (allowed.empty()) return {-1, previous};
    int pick = previous;
    if (table.controlled) {
        pick = ControlledPick(table.pieces, random(100), previous, false);
        // Only `previous` can still be a points piece here; the uniform draw below then replaces
        // it as the piece but leaves it as `pick`.
        if (!table.IsPoints(pick)) return {pick, pick};
    }
    return {allowed[std::size_t(random(int(allowed.size())))], pick};
}

}  // namespace wheel
