// What `tune` may change in a level besides its moves: the level tables' band entry (brick numbers and
// ammunition per colour), one step at a time within the ranges the designer sets in
// content/Levels/TuningRanges.json.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "rules/level_tables.h"

namespace ps::author {

struct TuningRange {
    int lowest = 0, highest = 0;
};

struct TuningRanges {
    TuningRange moves{5, 100};
    TuningRange ammunition{4, 12};   // marbles per colour and wave: minGrenades to maxGrenades
    TuningRange brickNumbers{1, 5};  // the number a brick starts with: minBlockNum to maxBlockNum
};

// Throws std::runtime_error naming the file and the place (a JSON pointer) of a missing or bad range.
TuningRanges LoadTuningRanges(const std::filesystem::path& file);

// A level one step easier: one more marble of ammunition at both ends of its draw while the range allows,
// else bricks that start one lower. False when both are at their ends of the ranges.
bool StepEasier(LevelDataBase& level, const TuningRanges& ranges);
// A level one step harder: bricks that start one higher, else one marble less. False at the ends.
bool StepHarder(LevelDataBase& level, const TuningRanges& ranges);

// The band entry of each level from 1 to `lastLevel` (entry i is level i + 1) and back: neighbouring levels
// with the same values join one band again, so untouched bands come back as they were.
std::vector<LevelDataBase> PerLevel(const std::vector<LevelDataBase>& bands, int lastLevel);
std::vector<LevelDataBase> Joined(const std::vector<LevelDataBase>& perLevel);

// The level tables' text (`file` names it in errors) with its "levelDB" list replaced by `bands`, one band
// a line; the rest of the text stays as it was written. Throws std::runtime_error without such a list.
std::string WithLevelBands(const std::string& tables, const std::vector<LevelDataBase>& bands,
                           const std::string& file);

}  // namespace ps::author
