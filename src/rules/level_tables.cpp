/*
 * Works out which waves, brick numbers, ammunition and moves a level number plays with, using only
 * the tables passed in. ResolveLevel first maps the number into the tables' range, then adds up
 * the waves of the bands before it to find its first wave, and last reads the brick and move
 * tables. WhyNoLevel walks the same bands again to put a failed lookup into words, while
 * CheckLevelTables examines whole tables without any level in mind.
 */
#include "rules/level_tables.h"

#include <algorithm>
#include <climits>

namespace ps {

int LastTableLevel(const std::vector<SubLevelCountDB>& subLevelCountDB) {
    int last = 0;
    // Looks at every band rather than the last one, so the result does not depend on their order.
    for (const SubLevelCountDB& band : subLevelCountDB)
        last = std::max(last, band.maxLevel);
    return last;
}

std::optional<int> TableLevelFor(int level, const std::vector<SubLevelCountDB>& subLevelCountDB) {
    int last = LastTableLevel(subLevelCountDB);
    if (level < 1 || last < 1) return std::nullopt;
    if (level <= last) return level;
    int poolStart = last >= kFirstDailyLevel ? kFirstDailyLevel : 1;
    int poolSize = last - poolStart + 1;
    // With tables ending at 200 the pool is 146 to 200, 55 levels: level 201 gives 146 + 55 % 55 =
    // 146, and level 230 gives 146 + 84 % 55 = 175. With tables ending at 100, level 101 gives 1 +
    // 100 % 100 = 1. The level is above the pool's start here, so the remainder is not negative.
    return poolStart + (level - poolStart) % poolSize;
}

std::optional<LevelParameters> ResolveLevel(int level, const LevelTablesView& tables) {
    std::optional<int> tableLevel = TableLevelFor(level, tables.subLevelCountDB);
    if (!tableLevel) return std::nullopt;
    int t = *tableLevel;

    // Waves of all levels before t, band by band, up to the band that holds t.
    long long before = 0;
    const SubLevelCountDB* holder = nullptr;
    for (const SubLevelCountDB& band : tables.subLevelCountDB) {
        if (band.Contains(t)) {
            holder = &band;
            // Only the levels of this band that come before t count. With levels 1 to 10 at 3
            // waves and 11 to 20 at 5, level 12 has 10 * 3 + 1 * 5 = 35 waves before it, so its
            // first wave is 36.
            before += (long long)band.sublevel * ((long long)t - band.minLevel);
            break;
        }
        before += (long long)band.sublevel * ((long long)band.maxLevel - band.minLevel + 1);
        // No wave number for it (or a band of negative waves before it); stop before the sum overflows.
        if (before >= INT_MAX || before < 0) return std::nullopt;
    }
    // A level in a gap between bands ends up without a holder. The upper bound keeps before + 1
    // within an int.
    if (holder == nullptr || holder->sublevel < 1 || before < 0 || before >= INT_MAX) return std::nullopt;

    LevelParameters p;
    p.levelNumber = level;
    p.tableLevel = t;
    p.firstWave = int(before + 1);
    p.subLevelCount = holder->sublevel;
    // The first band that holds the level wins, so order matters where bands overlap.
    for (const LevelDataBase& band : tables.levelDB)
        if (band.Contains(t)) {
            p.minBlockNum = band.minBlockNum;
            p.maxBlockNum = band.maxBlockNum;
            if (band.HasAmmunition()) {
                p.minGrenades = band.minGrenades;
                p.maxGrenades = band.maxGrenades;
            }
            break;
        }
    const std::vector<int>& moves = tables.movesDB.moves;
    // t is at least 1 here, so the index cannot wrap below zero.
    if (std::size_t(t - 1) < moves.size())
        p.moves = moves[std::size_t(t - 1)];
    else if (!moves.empty())
        p.moves = moves.back();
    return p;
}

long long WavesThrough(int lastLevel, const std::vector<SubLevelCountDB>& subLevelCountDB) {
    constexpr long long kWavesCap = LLONG_MAX / 2;
    long long waves = 0;
    for (const SubLevelCountDB& band : subLevelCountDB) {
        // Cuts the band off at lastLevel: with levels 1 to 10 at 3 waves and 11 to 20 at 5, asking
        // up to level 12 gives 30 + 2 * 5 = 40.
        int to = std::min(band.maxLevel, lastLevel);
        if (to < band.minLevel) continue;
        // Each term fits; their sum saturates rather than overflow.
        long long term = (long long)std::max(band.sublevel, 0) * ((long long)to - band.minLevel + 1);
        // Compares with the room left instead of adding first, as the sum itself could overflow.
        waves = term > kWavesCap - waves ? kWavesCap : waves + term;
    }
    return waves;
}

std::string WhyNoLevel(int level, const LevelTablesView& tables) {
    // From here on the lookup is known to fail, and the rest only looks for the reason.
    if (ResolveLevel(level, tables)) return {};
    const auto& bands = tables.subLevelCountDB;
    std::optional<int> tableLevel = TableLevelFor(level, bands);
    if (!tableLevel)
        return "/subLevelCountDB: no band holds level " + std::to_string(level) +
               (level < 1 ? " (levels start at 1)" : "");
    long long before = 0;
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const SubLevelCountDB& band = bands[i];
        const std::string at = "/subLevelCountDB/" + std::to_string(i) + "/sublevel: ";
        if (band.sublevel < 1)
            return at + "levels " + std::to_string(band.minLevel) + " to " + std::to_string(band.maxLevel) +
                   " have " + std::to_string(band.sublevel) + " waves (at least 1)";
        // The band that holds the level counts up to and including that level; earlier bands count
        // whole.
        const long long levels = band.Contains(*tableLevel) ? (long long)*tableLevel - band.minLevel + 1
                                                            : (long long)band.maxLevel - band.minLevel + 1;
        if (levels < 1) continue;  // a band whose ends are swapped holds no level
        before += (long long)band.sublevel * levels;
        if (before >= INT_MAX)
            return at + std::to_string(band.sublevel) + " waves a level take level " + std::to_string(level) +
                   "'s waves past the largest wave number";
        if (band.Contains(*tableLevel)) break;
    }
    // Reached for a gap: with bands 1 to 5 and 8 to 10, level 6 is not past the last level, so it
    // stays 6, yet no band holds it.
    return "/subLevelCountDB: no band holds level " + std::to_string(level);
}

std::vector<std::string> CheckLevelTables(const LevelTablesView& tables) {
    std::vector<std::string> problems;
    auto band = [](const char* table, std::size_t i) {
        return std::string(table) + "[" + std::to_string(i) + "]: ";
    };
    const auto& waves = tables.subLevelCountDB;
    if (waves.empty()) problems.push_back("subLevelCountDB: no bands");
    long long expectedStart = 1;  // a band may end at the largest int
    for (std::size_t i = 0; i < waves.size(); ++i) {
        const SubLevelCountDB& b = waves[i];
        if (b.minLevel != expectedStart)
            problems.push_back(band("subLevelCountDB", i) + "starts at level " + std::to_string(b.minLevel) +
                               ", expected " + std::to_string(expectedStart));
        if (b.maxLevel < b.minLevel) problems.push_back(band("subLevelCountDB", i) + "ends before it starts");
        if (b.sublevel < 1) problems.push_back(band("subLevelCountDB", i) + "has no waves");
        // Taking the larger end keeps a band with swapped ends from pulling the expected start
        // backwards, which would add misleading reports for the next band.
        expectedStart = (long long)std::max(b.maxLevel, b.minLevel) + 1;
    }
    int last = LastTableLevel(waves);
    for (std::size_t i = 0; i < tables.levelDB.size(); ++i) {
        const LevelDataBase& b = tables.levelDB[i];
        if (b.maxLevel < b.minLevel) problems.push_back(band("levelDB", i) + "ends before it starts");
        if (b.minBlockNum < 1 || b.maxBlockNum < b.minBlockNum)
            problems.push_back(band("levelDB", i) + "brick numbers " + std::to_string(b.minBlockNum) +
                               " to " + std::to_string(b.maxBlockNum) +
                               " are not a range of positive numbers");
        // The upper end is exclusive, so equal ends would leave nothing to draw.
        if (b.HasAmmunition() && (b.minGrenades < 1 || b.maxGrenades <= b.minGrenades))
            problems.push_back(band("levelDB", i) + "ammunition " + std::to_string(b.minGrenades) +
                               " up to " + std::to_string(b.maxGrenades) +
                               " (exclusive) is not a range of positive numbers");
    }
    // The first level no brick band holds, found over the bands sorted by start rather than level by
    // level: the tables may reach the largest int.
    std::vector<const LevelDataBase*> sorted;
    // Bands with swapped ends hold no level and were reported above.
    for (const LevelDataBase& b : tables.levelDB)
        if (b.minLevel <= b.maxLevel) sorted.push_back(&b);
    std::sort(sorted.begin(), sorted.end(),
              [](const LevelDataBase* a, const LevelDataBase* b) { return a->minLevel < b->minLevel; });
    long long covered = 0;  // levels 1 to `covered` are held
    for (const LevelDataBase* b : sorted) {
        // Since the bands are sorted by start, no later one can fill this gap. Bands 1 to 10 and
        // 12 to 20 stop with 10 covered, and level 11 is reported.
        if (b->minLevel > covered + 1) break;
        // A band may lie inside an earlier one, so its end must not lower what is already covered.
        covered = std::max<long long>(covered, b->maxLevel);
    }
    if (covered < last) problems.push_back("levelDB: no band holds level " + std::to_string(covered + 1));
    const auto& moves = tables.movesDB.moves;
    // ResolveLevel still works with a short list by repeating its last entry, but it is reported
    // as a problem here.
    if (moves.size() < std::size_t(std::max(last, 0)))
        problems.push_back("movesDB: " + std::to_string(moves.size()) + " entries for " +
                           std::to_string(last) + " levels");
    for (std::size_t i = 0; i < moves.size(); ++i)
        if (moves[i] < 1) {
            // Only the first such level is reported, so a list full of zeros gives one line.
            problems.push_back("movesDB: level " + std::to_string(i + 1) + " has no moves");
            break;
        }
    return problems;
}

}  // namespace ps
