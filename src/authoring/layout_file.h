// The text of a layout file, apart from any engine object, so that a fuzz target can take this file alone.
//
// Lines end in "\r\n"; each line is one variant, its rows separated by single spaces, top row first. A
// line break at the end of the file ends the last line, and an empty line is no variant: neither is a
// layout, and building one would give a wave without a brick.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ps {

// Layouts are small pentomino pictures; these bounds keep a broken file from asking for billions of
// cells (and the cell numbers within a 32-bit int).
inline constexpr int kMaxLayoutWidth = 256;
inline constexpr int kMaxLayoutHeight = 256;

using LayoutVariant = std::vector<std::string>;  // rows, top first

// Splits a layout file's text into variants; no trimming: a leading space gives an empty first row.
std::vector<LayoutVariant> ParseLayout(std::string_view text);

// Why a variant cannot be built (wider or taller than the bounds), or nullopt.
std::optional<std::string> LayoutVariantProblem(const LayoutVariant& rows);

}  // namespace ps
