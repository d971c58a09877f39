/*
 * Decides which colour index each letter of a variant takes and scores the result by how much
 * blocks each brick from below. A variant's rows become a list of letters, the list takes colours
 * in a cycle, and shuffles of those colours are scored by CoverDepth. TypicalCoverDepth turns the
 * plain cycle's scores into a target; VariantsNearCover and CoverColouring then search for
 * arrangements close to it. The first search uses a private generator, the second the engine's
 * shared one, so the second advances the engine's random sequence.
 */
#include "authoring/formation_colouring.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <random>
#include <string_view>

#include "platform/core/random.h"

namespace ps {
namespace {

// The result is used directly as an index into LetterColours, so the string must keep its twelve
// letters in the same order as GridManager::LetterNumber.
int Letter(char cell) {
    static constexpr std::string_view kLetters = "FILNPTUVWXYZ";
    auto at = kLetters.find(cell);
    return at == std::string_view::npos ? -1 : int(at);
}

// Letter numbers in reading order of first appearance.
std::vector<int> LettersInReadingOrder(const LayoutVariant& rows) {
    std::vector<int> order;
    for (const std::string& row : rows)
        for (char cell : row)
            if (int letter = Letter(cell);
                letter >= 0 && std::find(order.begin(), order.end(), letter) == order.end())
                order.push_back(letter);
    return order;
}

// The cycle's counts per colour, in the order of `order`'s letters, shuffled by `draw(n)` (0..n-1).
template <class Draw>
LetterColours ShuffledColouring(const std::vector<int>& order, int start, Draw&& draw) {
    // One colour index per letter, not a tally: five letters from start 2 give 2, 3, 0, 1, 2.
    std::vector<int> counts(order.size());
    for (std::size_t n = 0; n < order.size(); ++n)
        counts[n] = (start + int(n)) % 4;
    // A Fisher-Yates shuffle from the end. It swaps entries and changes none, so each colour keeps
    // its number of letters.
    for (std::size_t n = counts.size(); n > 1; --n)
        std::swap(counts[n - 1], counts[std::size_t(draw(int(n)))]);
    LetterColours colours;
    colours.fill(-1);
    for (std::size_t n = 0; n < order.size(); ++n)
        colours[std::size_t(order[n])] = counts[n];
    return colours;
}

// Shuffles tried per variant before VariantsNearCover settles its gap.
constexpr int kColourings = 64;

}  // namespace

LetterColours CycleColouring(const LayoutVariant& rows, int start) {
    LetterColours colours;
    colours.fill(-1);
    std::vector<int> order = LettersInReadingOrder(rows);
    for (std::size_t n = 0; n < order.size(); ++n)
        colours[std::size_t(order[n])] = (start + int(n)) % 4;
    return colours;
}

int CoverDepth(const LayoutVariant& rows, const LetterColours& colours,
               const std::vector<int>& specialCells) {
    const int width = rows.empty() ? 0 : int(rows.front().size());
    const int height = width == 0 ? 0 : int(rows.size());
    constexpr int kEmpty = -2, kSpecial = -1;
    // Each cell's colour: a colour index, a special brick, or empty; rows shorter than the first are
    // padded with empty cells, as the builder reads them.
    std::vector<int> grid(std::size_t(width) * std::size_t(height), kEmpty);
    for (int k = 0; k < height; ++k)
        for (int l = 0; l < width && std::size_t(l) < rows[std::size_t(k)].size(); ++l)
            if (int letter = Letter(rows[std::size_t(k)][std::size_t(l)]); letter >= 0)
                grid[std::size_t(k * width + l)] = colours[std::size_t(letter)];
    // Specials go in after the letters so that they replace the brick in their cell; numbers
    // outside the grid are ignored.
    for (int cell : specialCells)
        if (cell >= 0 && std::size_t(cell) < grid.size()) grid[std::size_t(cell)] = kSpecial;
    int depth = 0;
    for (int l = 0; l < width; ++l) {
        // Walking up from the shooter's side, counting what each colour has to get past.
        std::array<int, 4> sameBelow{};
        int filledBelow = 0;
        for (int k = height - 1; k >= 0; --k) {
            int colour = grid[std::size_t(k * width + l)];
            if (colour == kEmpty) continue;
            // From the bottom up, colours 0, 1, a special, then 0 add 0, 1, nothing and 3 - 1 = 2,
            // so the column scores 3. The special raises filledBelow alone and thus covers every
            // colour above it.
            if (colour >= 0) depth += filledBelow - sameBelow[std::size_t(colour)];
            if (colour >= 0) ++sameBelow[std::size_t(colour)];
            ++filledBelow;
        }
    }
    return depth;
}

int TypicalCoverDepth(const std::vector<LayoutVariant>& variants) {
    std::vector<int> depths;
    for (const LayoutVariant& rows : variants)
        depths.push_back(CoverDepth(rows, CycleColouring(rows, 0), {}));
    if (depths.empty()) return 0;
    // Takes the upper of the two middle values for an even count: 3, 8, 12, 20 gives 12.
    std::nth_element(depths.begin(), depths.begin() + std::ptrdiff_t(depths.size() / 2), depths.end());
    return depths[depths.size() / 2];
}

int CoverTolerance(int target) {
    // Whole-number division: a target of 20 allows 2, while a target of 7 would allow 0 and is
    // raised to 1.
    return std::max(1, target / 8);
}

std::vector<std::size_t> VariantsNearCover(const std::vector<LayoutVariant>& variants, int target) {
    // A generator of its own, so which variants qualify does not depend on what was drawn before.
    std::minstd_rand local(1);
    auto draw = [&](int n) { return int(local() % std::uint32_t(n)); };
    std::vector<int> gaps;
    for (const LayoutVariant& rows : variants) {
        std::vector<int> order = LettersInReadingOrder(rows);
        int gap = std::abs(CoverDepth(rows, CycleColouring(rows, 0), {}) - target);
        // The generator runs on from one variant to the next, so reordering a file's variants can
        // change which ones qualify.
        for (int c = 0; c < kColourings && gap > 0; ++c)
            gap = std::min(gap, std::abs(CoverDepth(rows, ShuffledColouring(order, 0, draw), {}) - target));
        gaps.push_back(gap);
    }
    // Needs at least one variant, since the smallest gap is read without a check. With target 20
    // and gaps 5, 3, 9 the bound is 3, not the tolerance of 2, and the second variant qualifies.
    const int bound = std::max(CoverTolerance(target), *std::min_element(gaps.begin(), gaps.end()));
    std::vector<std::size_t> near;
    for (std::size_t v = 0; v < gaps.size(); ++v)
        if (gaps[v] <= bound) near.push_back(v);
    return near;
}

LayoutVariant Mirrored(const LayoutVariant& rows) {
    const std::size_t width = rows.empty() ? 0 : rows.front().size();
    LayoutVariant mirrored;
    for (std::string row : rows) {
        // Padding comes before the reversal, or a short row would stay at the left: at width 4,
        // "FF" becomes "FF.." and then "..FF".
        row.resize(width, '.');
        std::reverse(row.begin(), row.end());
        mirrored.push_back(std::move(row));
    }
    return mirrored;
}

LetterColours CoverColouring(const LayoutVariant& rows, const std::vector<int>& specialCells, int target,
                             int candidates) {
    std::vector<int> order = LettersInReadingOrder(rows);
    // The start decides which colours get the extra letters: six letters from 3 give colours 3 and
    // 0 two each, 1 and 2 one each.
    const int start = eng::Random::Range(0, 4);
    LetterColours best = CycleColouring(rows, start);
    int bestGap = std::abs(CoverDepth(rows, best, specialCells) - target);
    auto draw = [](int n) { return eng::Random::Range(0, n); };
    for (int c = 0; c < candidates && bestGap > 0; ++c) {
        LetterColours colours = ShuffledColouring(order, start, draw);
        int gap = std::abs(CoverDepth(rows, colours, specialCells) - target);
        if (gap < bestGap) {
            best = colours;
            bestGap = gap;
        }
    }
    return best;
}

}  // namespace ps
