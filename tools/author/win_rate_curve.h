// The designed difficulty curve: the share of plays a player of one skill profile should win, for every
// map and daily level. It is content (content/Levels/WinRateCurve.json) and the balance report's target.
//
// The curve is a list of stretches of levels. Within a stretch the target runs in a straight line from
// `start` (its first level) to `end` (its last); with `every` > 0 each `every`-th level of the stretch is
// `harder` points under the line and the level after it `easier` points over it: the sawtooth of a run of
// levels that ends on a hard one and lets the player breathe after it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ps::author {

struct CurveStretch {
    int from = 0, to = 0;
    float start = 0, end = 0;
    int every = 0;
    float harder = 0, easier = 0;
};

struct WinRateCurve {
    std::string profile;  // the skill profile the targets are for
    std::vector<CurveStretch> stretches;
    // The target of `level` (0 to 1), or nullopt when no stretch holds it.
    std::optional<float> Target(int level) const;
};

// Throws std::runtime_error naming the file and the place (a JSON pointer) of the first problem:
// stretches out of order or overlapping, values outside 0 to 1, a sawtooth without a period.
WinRateCurve LoadWinRateCurve(const std::filesystem::path& file);

}  // namespace ps::author
