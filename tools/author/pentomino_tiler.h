// Exact cover of an outline by pentominoes (dancing links): every cell of the outline covered once, each of
// the twelve pieces used at most once. A tiling is written as a layout variant: one letter per cell.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ps::author {

// Rows of the outline, top first; '#' (or any letter) is a cell to cover, anything else is a hole.
struct Outline {
    std::vector<std::string> rows;
    int width() const;
    int cells() const;
    static Outline Rectangle(int width, int height);
};

// Reads an outline from text: one row per line ('\n' or "\r\n"); empty lines are skipped. Throws
// std::runtime_error naming the line when rows differ in width.
Outline ParseOutline(const std::string& text, const std::string& source);

// The tilings of `outline`, found in an order shuffled by `seed` (0 keeps the natural order). `found` is
// called with each tiling as layout rows ("." for holes); it returns false to stop. Returns the number of
// tilings visited, at most `limit`.
long long TileOutline(const Outline& outline, std::uint64_t seed, long long limit,
                      const std::function<bool(const std::vector<std::string>&)>& found);

// How many tilings `outline` has (at most `limit`), counted on `threads` threads (0: every core). An
// outline of 60 cells uses all twelve pieces, and its count takes the outline's symmetries into account
// to search a part of the tree only.
long long CountTilings(const Outline& outline, long long limit, int threads = 0);

// A layout variant line: rows joined with single spaces.
std::string VariantLine(const std::vector<std::string>& rows);

}  // namespace ps::author
