// The level tables that turn a level number into its waves, its brick
// numbers and its moves.
//
// Numbering. Levels count from 1 as on the level map (1 to 145); levels from 146 on are daily-challenge
// levels. Waves count from 1 through the whole game: the first wave of level n is 1 + the waves of all
// levels before it, and wave N is played from the snapshot file "savefile" N ".xml".
//
// Levels past the end of the tables. The daily-challenge level grows by one every day for ever, while the
// tables (and the snapshot files behind them) end at some last level L. Every level above L is played as
// a level of the daily pool, the levels 146 to L, taken in turn:
//     tableLevel = 146 + (level - 146) mod (L - 145)
// so day after day the daily challenge walks through the pool again, with that level's waves, brick
// numbers and moves. Tables that end before 146 have no daily pool; levels past their end then cycle
// through all of the levels 1 to L. A level below 1 resolves to nothing. No lookup ever reads past a
// table: a level that no `levelDB` band holds keeps the brick range it had, and a level past the end of
// `movesDB` takes the last entry.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/core/fields.h"

namespace ps {

// --- level table records

inline constexpr int kLastMapLevel = 145;
inline constexpr int kFirstDailyLevel = 146;
// Relic numbers from here on are daily-challenge relics; the relic table and the starting progress
// record agree with it (content/Levels/LevelTables.json sets the same value).
inline constexpr int kDailyChallengeStartingRelicNum = 41;

// For levels minLevel to maxLevel inclusive, colour bricks start with a number from minBlockNum to
// maxBlockNum inclusive. A band may also carry the range of the per-wave ammunition draw, as the level
// controller takes it (minGrenades inclusive, maxGrenades exclusive): one range cannot serve bricks of
// one hit and of thirty. 0 and 0 leave the controller's own range.
struct LevelDataBase {
    int minLevel = 0;
    int maxLevel = 0;
    int minBlockNum = 0;
    int maxBlockNum = 0;
    int minGrenades = 0;
    int maxGrenades = 0;
    static constexpr auto fields = std::tuple{eng::Field{"minLevel", &LevelDataBase::minLevel},
                                              eng::Field{"maxLevel", &LevelDataBase::maxLevel},
                                              eng::Field{"minBlockNum", &LevelDataBase::minBlockNum},
                                              eng::Field{"maxBlockNum", &LevelDataBase::maxBlockNum},
                                              eng::Field{"minGrenades", &LevelDataBase::minGrenades},
                                              eng::Field{"maxGrenades", &LevelDataBase::maxGrenades}};
    bool Contains(int level) const { return minLevel <= level && level <= maxLevel; }
    bool HasAmmunition() const { return minGrenades != 0 || maxGrenades != 0; }
};

// Every level from minLevel to maxLevel inclusive has `sublevel` waves.
struct SubLevelCountDB {
    int minLevel = 0;
    int maxLevel = 0;
    int sublevel = 0;
    static constexpr auto fields = std::tuple{eng::Field{"minLevel", &SubLevelCountDB::minLevel},
                                              eng::Field{"maxLevel", &SubLevelCountDB::maxLevel},
                                              eng::Field{"sublevel", &SubLevelCountDB::sublevel}};
    bool Contains(int level) const { return minLevel <= level && level <= maxLevel; }
};

// moves[n - 1] is the number of moves of level n.
struct MovesDB {
    std::vector<int> moves;
    static constexpr auto fields = std::tuple{eng::Field{"moves", &MovesDB::moves}};
};

// The four offers of the level-start booster panel: extra marbles per shot or extra moves, each with its
// coin cost.
struct StartUpPanelValues {
    int marblesOneValue = 1;
    int marblesOneCost = 100;
    int marblesTwoValue = 2;
    int marblesTwoCost = 180;
    int movesOneValue = 3;
    int movesOneCost = 100;
    int movesTwoValue = 5;
    int movesTwoCost = 150;
    static constexpr auto fields =
        std::tuple{eng::Field{"marblesOneValue", &StartUpPanelValues::marblesOneValue},
                   eng::Field{"marblesOneCost", &StartUpPanelValues::marblesOneCost},
                   eng::Field{"marblesTwoValue", &StartUpPanelValues::marblesTwoValue},
                   eng::Field{"marblesTwoCost", &StartUpPanelValues::marblesTwoCost},
                   eng::Field{"movesOneValue", &StartUpPanelValues::movesOneValue},
                   eng::Field{"movesOneCost", &StartUpPanelValues::movesOneCost},
                   eng::Field{"movesTwoValue", &StartUpPanelValues::movesTwoValue},
                   eng::Field{"movesTwoCost", &StartUpPanelValues::movesTwoCost}};
};

// --- lookups

// The three tables, borrowed from wherever they are kept (LevelData, a tool, a test).
struct LevelTablesView {
    const std::vector<LevelDataBase>& levelDB;
    const std::vector<SubLevelCountDB>& subLevelCountDB;
    const MovesDB& movesDB;
};

// What choosing a level puts into LevelData.
struct LevelParameters {
    int levelNumber = 0;    // the level asked for
    int tableLevel = 0;     // the level whose table rows and waves are played (see the rule above)
    int firstWave = 0;      // global wave number of its first wave
    int subLevelCount = 0;  // its number of waves
    std::optional<int> minBlockNum, maxBlockNum;  // empty when no levelDB band holds it
    std::optional<int> minGrenades, maxGrenades;  // empty when its band leaves the controller's range
    std::optional<int> moves;                     // empty only when movesDB is empty
};

// The last level the wave-count bands reach (0 when there are none).
int LastTableLevel(const std::vector<SubLevelCountDB>& subLevelCountDB);
// The level whose tables and waves stand for `level`; nullopt for a level below 1 or empty tables.
std::optional<int> TableLevelFor(int level, const std::vector<SubLevelCountDB>& subLevelCountDB);
// The whole lookup for a chosen level; nullopt when it resolves to nothing.
std::optional<LevelParameters> ResolveLevel(int level, const LevelTablesView& tables);
// Why `level` resolves to nothing, beginning with the JSON pointer of the table entry at fault within
// the tables ("/subLevelCountDB/2/sublevel: ..."); empty when it resolves.
std::string WhyNoLevel(int level, const LevelTablesView& tables);
// The number of waves of all levels 1 to `lastLevel`; a band of negative waves counts none, and the sum
// saturates at LLONG_MAX / 2 for absurd tables.
long long WavesThrough(int lastLevel, const std::vector<SubLevelCountDB>& subLevelCountDB);

// Problems that would make the tables unfit for the rule above: bands out of order, gaps or overlaps,
// levels without waves, brick ranges or moves. One line per problem; empty when the tables are sound.
std::vector<std::string> CheckLevelTables(const LevelTablesView& tables);

}  // namespace ps
