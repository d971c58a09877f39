// The balance report: autoplay results gathered per level, the curve's targets they are held to, and the
// report's files (JSON, CSV and a PNG picture of the win-rate curve).
//
// A level is judged by the 95% interval of its win rate (Wilson's score interval): it is off target when
// the whole interval lies more than kTargetTolerance from its target, either way, and it fails outright
// when it wins none of its plays.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ps::author {

// One autoplay run's JSON line, as the game prints it.
struct PlayResult {
    int level = 0;
    std::uint64_t seed = 0;
    bool won = false;
    int wavesCleared = 0;
    int movesUsed = 0;
    int coins = 0;
    long long frames = 0;
    // Turns lost to an exhausted colour (the autoplay line's "turns_lost"; 0 in lines without it).
    int turnsLost = 0;
};
std::optional<PlayResult> ParsePlayLine(const std::string& line);

inline constexpr float kTargetTolerance = 0.15f;

// The 95% interval of a share of `wins` in `plays` (Wilson's score interval); 0 to 1 without plays.
struct Interval {
    float low = 0, high = 1;
};
Interval WinInterval(int wins, int plays);

enum class Verdict { ok, noWins, tooHard, tooEasy };
const char* VerdictName(Verdict v);

struct LevelRow {
    int level = 0;
    int levelMoves = 0;  // the moves the tables give it
    int waves = 0;
    float target = 0;  // the curve's win rate for it
    std::vector<PlayResult> plays;

    int wins() const;
    float winRate() const;
    Interval interval() const { return WinInterval(wins(), int(plays.size())); }
    float mean(int PlayResult::*field) const;
    float movesLeftWhenWon() const;  // mean over won plays; 0 without any
    Verdict verdict() const;
    bool meetsTarget() const { return verdict() == Verdict::ok; }
};

struct BandRow {
    int minLevel = 0, maxLevel = 0;
    int plays = 0, wins = 0;
    int levelsOffTarget = 0;
    float lowestWinRate = 1;
    float lowestTarget = 1, highestTarget = 0;
};
std::vector<BandRow> SummariseBands(const std::vector<LevelRow>& rows,
                                    const std::vector<std::pair<int, int>>& bands);

std::string ReportJson(const std::vector<LevelRow>& rows, const std::vector<BandRow>& bands);
std::string ReportCsv(const std::vector<LevelRow>& rows);
// The win rate per level as bars with their 95% whiskers, over the target line and its tolerance; axes with
// percentages and level numbers. Green bars are on target, orange off it, and a level that won nothing
// gets a red mark under the axis.
bool WriteWinRatePicture(const std::vector<LevelRow>& rows, const std::filesystem::path& file);

}  // namespace ps::author
