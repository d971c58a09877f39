/*
 * Loads the ranges for tuning, moves a level's values one step within them, and puts changed bands
 * back into the text of the level tables. PerLevel spreads the bands into one entry per level so
 * that a step touches a single level; Joined then merges equal neighbours, and WithLevelBands
 * writes the result. The functions share no state, and the steps change the entry they are given
 * in place.
 */
#include "level_parameters.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <stdexcept>

#include "platform/core/fields.h"

namespace ps::author {

TuningRanges LoadTuningRanges(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error(file.string() + ": cannot be read");
    // With exceptions turned off, bad JSON comes back as a discarded value, which the next line
    // turns into an error that names the file.
    eng::Json j = eng::Json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) throw std::runtime_error(file.string() + ": not a JSON object");
    TuningRanges ranges;
    // Throws at the first thing wrong. The range is stored before its limits are tested, but a bad
    // one does not get out, because the throw drops the whole result.
    auto read = [&](const char* key, TuningRange& into, int floor) {
        std::string at = file.string() + ": /" + key;
        if (!j.contains(key) || !j[key].is_object()) throw std::runtime_error(at + ": missing");
        const eng::Json& r = j[key];
        // Both ends must be written as whole numbers; 5.0 or "5" is refused instead of being
        // converted.
        for (const char* end : {"lowest", "highest"})
            if (!r.contains(end) || !r[end].is_number_integer())
                throw std::runtime_error(at + "/" + end + ": a whole number is needed");
        into = {r["lowest"].get<int>(), r["highest"].get<int>()};
        if (into.lowest < floor || into.highest < into.lowest)
            throw std::runtime_error(at + ": from " + std::to_string(floor) +
                                     " up, and lowest no higher than highest");
    };
    read("moves", ranges.moves, 1);
    read("ammunition", ranges.ammunition, 1);
    read("brickNumbers", ranges.brickNumbers, 1);
    return ranges;
}

// Ammunition goes first. With a range of 4 to 12, a draw of 5 to 11 becomes 6 to 12, and from then
// on the bricks give way.
bool StepEasier(LevelDataBase& level, const TuningRanges& r) {
    if (level.maxGrenades < r.ammunition.highest) {
        level.maxGrenades += 1;
        level.minGrenades = std::max(level.minGrenades + 1, r.ammunition.lowest);
        return true;
    }
    if (level.minBlockNum > r.brickNumbers.lowest) {
        level.minBlockNum -= 1;
        // The upper number follows but stays at or above the lower one: 2 to 4 becomes 1 to 3.
        level.maxBlockNum = std::max(level.maxBlockNum - 1, level.minBlockNum);
        return true;
    }
    return false;
}

// Tries bricks first, while StepEasier tries ammunition first, so one step each way need not lead
// back to the same values.
bool StepHarder(LevelDataBase& level, const TuningRanges& r) {
    if (level.maxBlockNum < r.brickNumbers.highest) {
        level.maxBlockNum += 1;
        level.minBlockNum = std::max(level.minBlockNum + 1, r.brickNumbers.lowest);
        return true;
    }
    if (level.minGrenades > r.ammunition.lowest) {
        level.minGrenades -= 1;
        // Keeps the draw from turning round: 6 to 8 becomes 5 to 7.
        level.maxGrenades = std::max(level.maxGrenades - 1, level.minGrenades);
        return true;
    }
    return false;
}

std::vector<LevelDataBase> PerLevel(const std::vector<LevelDataBase>& bands, int lastLevel) {
    std::vector<LevelDataBase> levels;
    for (int level = 1; level <= lastLevel; ++level) {
        LevelDataBase entry;
        // Where bands overlap, the last one that contains the level wins; a level in no band keeps
        // the default values.
        for (const LevelDataBase& b : bands)
            if (b.Contains(level)) entry = b;
        entry.minLevel = entry.maxLevel = level;
        levels.push_back(entry);
    }
    return levels;
}

// Compares each entry with the last band only, so the entries must come in level order. Levels 1
// to 3 with equal values and a different level 4 give the bands 1-3 and 4-4.
std::vector<LevelDataBase> Joined(const std::vector<LevelDataBase>& perLevel) {
    std::vector<LevelDataBase> bands;
    for (const LevelDataBase& l : perLevel) {
        if (!bands.empty()) {
            LevelDataBase& b = bands.back();
            if (b.maxLevel + 1 == l.minLevel && b.minBlockNum == l.minBlockNum &&
                b.maxBlockNum == l.maxBlockNum && b.minGrenades == l.minGrenades &&
                b.maxGrenades == l.maxGrenades) {
                b.maxLevel = l.maxLevel;
                continue;
            }
        }
        bands.push_back(l);
    }
    return bands;
}

std::string WithLevelBands(const std::string& tables, const std::vector<LevelDataBase>& bands,
                           const std::string& file) {
    // The match ends at the first closing bracket, so the entries of the list must not hold arrays
    // themselves.
    std::regex list(R"("levelDB"\s*:\s*\[[^\]]*\])");
    // Without this test a missing list would go unnoticed, as the replacement returns unmatched
    // text unchanged.
    if (!std::regex_search(tables, list)) throw std::runtime_error(file + ": /LevelData/levelDB: missing");
    std::string text = "\"levelDB\": [";
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const LevelDataBase& b = bands[i];
        text += std::string(i ? "," : "") + "\n      {\"minLevel\": " + std::to_string(b.minLevel) +
                ", \"maxLevel\": " + std::to_string(b.maxLevel) +
                ", \"minBlockNum\": " + std::to_string(b.minBlockNum) +
                ", \"maxBlockNum\": " + std::to_string(b.maxBlockNum) +
                ", \"minGrenades\": " + std::to_string(b.minGrenades) +
                ", \"maxGrenades\": " + std::to_string(b.maxGrenades) + "}";
    }
    text += "\n    ]";
    return std::regex_replace(tables, list, text, std::regex_constants::format_first_only);
}

}  // namespace ps::author
