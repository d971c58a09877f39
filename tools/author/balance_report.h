// The balance report: autoplay results gathered per level, the band targets they are held to, and the
// report's files (JSON, CSV and a PNG picture of the win-rate curve).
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

struct LevelRow {
    int level = 0;
    int levelMoves = 0;  // the moves the tables give it
    int waves = 0;
    float target = 0;  // the least win rate its band asks for
    std::vector<PlayResult> plays;

    int wins() const;
    float winRate() const;
    float mean(int PlayResult::*field) const;
    float movesLeftWhenWon() const;  // mean over won plays; 0 without any
    bool meetsTarget() const { return plays.empty() || winRate() + 1e-6f >= target; }
};

struct BandRow {
    int minLevel = 0, maxLevel = 0;
    float target = 0;
    int plays = 0, wins = 0;
    int levelsUnderTarget = 0;
    float lowestWinRate = 1;
};
std::vector<BandRow> SummariseBands(const std::vector<LevelRow>& rows,
                                    const std::vector<std::pair<int, int>>& bands);

std::string ReportJson(const std::vector<LevelRow>& rows, const std::vector<BandRow>& bands);
std::string ReportCsv(const std::vector<LevelRow>& rows);
// Bars of the win rate per level over the band targets; green bars meet their target, red ones do not.
bool WriteWinRatePicture(const std::vector<LevelRow>& rows, const std::filesystem::path& file);

}  // namespace ps::author
