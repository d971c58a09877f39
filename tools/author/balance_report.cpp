/*
 * Turns the result lines of single plays into per-level and per-band figures and renders these as
 * JSON, CSV and a picture. ParsePlayLine produces the plays that the caller gathers into level
 * rows. SummariseBands pools those rows by level range, and the writers take the finished rows.
 * Averages and rates are computed from the stored plays on each call, so a row can keep growing
 * until it is reported. Rows without plays are left out of every output.
 */
#include "balance_report.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>

namespace ps::author {

std::optional<PlayResult> ParsePlayLine(const std::string& line) {
    // With exceptions switched off, broken text yields a discarded value, which is not an object
    // and so fails the next test.
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_object() || !j.contains("level") || !j.contains("result")) return std::nullopt;
    // A missing optional field falls back to its default, but a field of the wrong type still
    // throws, and then the whole line is rejected.
    try {
        PlayResult r;
        r.level = j.at("level").get<int>();
        r.won = j.at("result").get<std::string>() == "won";
        r.wavesCleared = j.value("waves_cleared", 0);
        r.movesUsed = j.value("moves_used", 0);
        r.coins = j.value("coins", 0);
        r.frames = j.value("frames", 0LL);
        r.turnsLost = j.value("turns_lost", 0);
        return r;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

int LevelRow::wins() const {
    return int(std::count_if(plays.begin(), plays.end(), [](const PlayResult& p) { return p.won; }));
}

// A level without plays has a rate of 0, which avoids dividing by zero; meetsTarget checks for
// that case itself.
float LevelRow::winRate() const {
    return plays.empty() ? 0.f : float(wins()) / float(plays.size());
}

// The member pointer picks which int field of PlayResult to average, so one loop serves waves,
// moves, coins and lost turns.
float LevelRow::mean(int PlayResult::*field) const {
    if (plays.empty()) return 0;
    double sum = 0;
    for (const PlayResult& p : plays)
        sum += p.*field;
    return float(sum / double(plays.size()));
}

// With 30 moves and wins that used 20 and 26, the leftovers are 10 and 4 and the mean is 7. Lost
// plays are skipped.
float LevelRow::movesLeftWhenWon() const {
    double sum = 0;
    int n = 0;
    for (const PlayResult& p : plays)
        if (p.won) sum += levelMoves - p.movesUsed, ++n;
    return n == 0 ? 0.f : float(sum / n);
}

// Pools plays, so a band can pass while one of its levels fails: 9 of 10 and 5 of 10 make 14 of
// 20, or 70%, which meets a target of 60% with one level under it. Both ends of a range are
// inclusive, and a band with no played level is dropped.
std::vector<BandRow> SummariseBands(const std::vector<LevelRow>& rows,
                                    const std::vector<std::pair<int, int>>& bands) {
    std::vector<BandRow> out;
    for (auto [lo, hi] : bands) {
        BandRow b{lo, hi};
        bool any = false;
        for (const LevelRow& r : rows) {
            if (r.level < lo || r.level > hi || r.plays.empty()) continue;
            any = true;
            // Each row overwrites this, so the band carries the target of its last played level in
            // row order.
            b.target = r.target;
            b.plays += int(r.plays.size());
            b.wins += r.wins();
            // Works because lowestWinRate starts at 1, the highest possible rate.
            b.lowestWinRate = std::min(b.lowestWinRate, r.winRate());
            if (!r.meetsTarget()) ++b.levelsUnderTarget;
        }
        if (any) out.push_back(b);
    }
    return out;
}

namespace {
nlohmann::json PlaysJson(const LevelRow& r) {
    nlohmann::json plays = nlohmann::json::array();
    for (const PlayResult& p : r.plays)
        plays.push_back({{"seed", p.seed},
                         {"won", p.won},
                         {"waves_cleared", p.wavesCleared},
                         {"moves_used", p.movesUsed},
                         {"coins", p.coins},
                         {"turns_lost", p.turnsLost},
                         {"frames", p.frames}});
    return plays;
}
}  // namespace

std::string ReportJson(const std::vector<LevelRow>& rows, const std::vector<BandRow>& bands) {
    nlohmann::json j;
    j["levels"] = nlohmann::json::array();
    for (const LevelRow& r : rows) {
        if (r.plays.empty()) continue;
        j["levels"].push_back({{"level", r.level},
                               {"plays", r.plays.size()},
                               {"wins", r.wins()},
                               {"win_rate", r.winRate()},
                               {"target", r.target},
                               {"waves", r.waves},
                               {"waves_cleared", r.mean(&PlayResult::wavesCleared)},
                               {"moves", r.levelMoves},
                               {"moves_used", r.mean(&PlayResult::movesUsed)},
                               {"moves_left_when_won", r.movesLeftWhenWon()},
                               {"coins", r.mean(&PlayResult::coins)},
                               {"turns_lost", r.mean(&PlayResult::turnsLost)},
                               {"plays_by_seed", PlaysJson(r)}});
    }
    j["bands"] = nlohmann::json::array();
    for (const BandRow& b : bands)
        j["bands"].push_back({{"min_level", b.minLevel},
                              {"max_level", b.maxLevel},
                              {"plays", b.plays},
                              {"win_rate", b.plays ? float(b.wins) / float(b.plays) : 0.f},
                              {"lowest_level_win_rate", b.lowestWinRate},
                              {"target", b.target},
                              {"levels_under_target", b.levelsUnderTarget}});
    return j.dump(1) + "\n";
}

std::string ReportCsv(const std::vector<LevelRow>& rows) {
    std::ostringstream out;
    // The column order here has to match the format string and its arguments in the loop below.
    out << "level,plays,wins,win_rate,target,waves,waves_cleared,moves,moves_used,moves_left_when_won,"
           "coins,turns_lost\n";
    char line[256];
    for (const LevelRow& r : rows) {
        if (r.plays.empty()) continue;
        std::snprintf(line, sizeof line, "%d,%zu,%d,%.3f,%.2f,%d,%.2f,%d,%.2f,%.2f,%.2f,%.2f\n", r.level,
                      r.plays.size(), r.wins(), r.winRate(), r.target, r.waves,
                      r.mean(&PlayResult::wavesCleared), r.levelMoves, r.mean(&PlayResult::movesUsed),
                      r.movesLeftWhenWon(), r.mean(&PlayResult::coins), r.mean(&PlayResult::turnsLost));
        out << line;
    }
    return out.str();
}

bool WriteWinRatePicture(const std::vector<LevelRow>& rows, const std::filesystem::path& file) {
    std::vector<const LevelRow*> shown;
    for (const LevelRow& r : rows)
        if (!r.plays.empty()) shown.push_back(&r);
    const int bar = 4, margin = 20, plotH = 200;
    // Counting at least one bar keeps the plot from having zero width when nothing was played.
    const int w = margin * 2 + std::max<int>(1, int(shown.size())) * bar, h = plotH + margin * 2;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (s == nullptr) return false;
    auto fill = [&](int x, int y, int width, int height, Uint8 r, Uint8 g, Uint8 b) {
        SDL_Rect rect{x, y, width, height};
        SDL_FillRect(s, &rect, SDL_MapRGBA(s->format, r, g, b, 255));
    };
    // Picture rows count downwards, so a higher rate gives a smaller y: rate 1 lands on 20, 0.25
    // on 170 and 0 on 220.
    auto yOf = [&](float rate) { return margin + plotH - int(rate * float(plotH) + 0.5f); };
    fill(0, 0, w, h, 250, 250, 250);
    for (float g : {0.f, 0.25f, 0.5f, 0.75f, 1.f})
        fill(margin, yOf(g), w - 2 * margin, 1, 210, 210, 210);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const LevelRow& r = *shown[i];
        int x = margin + int(i) * bar;
        int top = yOf(r.winRate());
        bool ok = r.meetsTarget();
        // One pixel less than the bar's pitch leaves a gap between neighbours. A rate of 0 gives a
        // height of 0.
        fill(x, top, bar - 1, margin + plotH - top, ok ? 60 : 220, ok ? 170 : 50, ok ? 80 : 50);
        // Drawn after the bar so that it shows on top, and at full pitch so that equal targets
        // join into one line.
        fill(x, yOf(r.target), bar, 2, 30, 30, 30);  // the band's target
        // A tick below the axis marks level numbers divisible by ten, whatever the bar's position
        // in the picture.
        if (r.level % 10 == 0) fill(x, margin + plotH + 2, 1, 6, 30, 30, 30);
    }
    fill(margin, margin, 1, plotH, 30, 30, 30);
    fill(margin, margin + plotH, w - 2 * margin, 1, 30, 30, 30);
    // IMG_SavePNG returns 0 on success. The result is kept so that the surface is freed either
    // way.
    bool saved = IMG_SavePNG(s, file.string().c_str()) == 0;
    SDL_FreeSurface(s);
    return saved;
}

}  // namespace ps::author
