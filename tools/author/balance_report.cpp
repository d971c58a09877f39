/*
 * Turns the result lines of single plays into figures per level and per band, and writes them as
 * JSON, CSV and a PNG chart. ParsePlayLine makes the PlayResults that a caller gathers in a
 * LevelRow, whose rates, means and verdict are worked out from those plays at each call, so
 * nothing goes stale when plays are added. The verdict rests on WinInterval, and the summary and
 * the three outputs draw on the same row methods, so they agree with each other. Levels without
 * plays are left out of all of them.
 */
#include "balance_report.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>

#include "pixel_text.h"

namespace ps::author {

// Gives nothing for a line that is not a JSON object with a level and a result, or that holds a
// value of the wrong type, so other output of a play can be passed in as well. Missing counts read
// as 0.
std::optional<PlayResult> ParsePlayLine(const std::string& line) {
    // With exceptions turned off, text that is not JSON gives a discarded value, which is_object
    // below rejects.
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_object() || !j.contains("level") || !j.contains("result")) return std::nullopt;
    try {
        PlayResult r;
        r.level = j.at("level").get<int>();
        // Any text other than "won" counts as a loss; a result that is not text throws and the
        // line is refused.
        r.won = j.at("result").get<std::string>() == "won";
        r.wavesCleared = j.value("waves_cleared", 0);
        r.movesUsed = j.value("moves_used", 0);
        r.coins = j.value("coins", 0);
        // value() returns the type of its default, so the LL is what keeps the frame count from
        // passing through an int.
        r.frames = j.value("frames", 0LL);
        r.turnsLost = j.value("turns_lost", 0);
        return r;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

// The Wilson score interval at 95%. For 12 wins in 20 plays the centre is 0.584 and the half width
// 0.197, so it runs from 0.387 to 0.781. Unlike the plain p plus or minus an error, it keeps a
// width when all plays end alike: 20 wins in 20 still give a low end of 0.839.
Interval WinInterval(int wins, int plays) {
    if (plays <= 0) return {};
    const double z = 1.959964, n = plays, p = double(wins) / n;
    double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
    double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
    // At 0 or all wins one end falls on 0 or 1 exactly, and rounding could carry it just past.
    return {float(std::max(0.0, centre - half)), float(std::min(1.0, centre + half))};
}

const char* VerdictName(Verdict v) {
    switch (v) {
        case Verdict::ok:
            return "ok";
        case Verdict::noWins:
            return "no wins";
        case Verdict::tooHard:
            return "too hard";
        case Verdict::tooEasy:
            return "too easy";
    }
    // Reached only by a value outside the enum; the switch has no default, so a compiler can warn
    // about a verdict added without a name.
    return "?";
}

int LevelRow::wins() const {
    return int(std::count_if(plays.begin(), plays.end(), [](const PlayResult& p) { return p.won; }));
}

float LevelRow::winRate() const {
    return plays.empty() ? 0.f : float(wins()) / float(plays.size());
}

// A level is off target only when its whole interval lies outside the tolerance, so few plays,
// which give a wide interval, seldom condemn one. Were the tolerance 0.1, 12 wins in 20 (at most
// 0.781) would be too hard for a target of 0.9, whose lower edge is 0.8, but ok for 0.85. No wins
// at all is reported first, whatever the interval or the target says.
Verdict LevelRow::verdict() const {
    if (plays.empty()) return Verdict::ok;
    if (wins() == 0) return Verdict::noWins;
    Interval i = interval();
    // A small slack, so a bound that equals the tolerance's edge in decimal is not lost to float rounding.
    if (i.high + 1e-5f < target - kTargetTolerance) return Verdict::tooHard;
    if (i.low - 1e-5f > target + kTargetTolerance) return Verdict::tooEasy;
    return Verdict::ok;
}

// Averages one int field, chosen by the caller as a member pointer, over won and lost plays alike.
float LevelRow::mean(int PlayResult::*field) const {
    if (plays.empty()) return 0;
    double sum = 0;
    for (const PlayResult& p : plays)
        sum += p.*field;
    return float(sum / double(plays.size()));
}

// Lost plays are left out of both the sum and the count. With 30 moves, wins that used 22 and 26
// leave 8 and 4, a mean of 6. A win that used more than levelMoves counts as negative.
float LevelRow::movesLeftWhenWon() const {
    double sum = 0;
    int n = 0;
    for (const PlayResult& p : plays)
        if (p.won) sum += levelMoves - p.movesUsed, ++n;
    return n == 0 ? 0.f : float(sum / n);
}

// Both ends of a band belong to it. A level in two overlapping bands counts in both, and one in no
// band is missing from the summary.
std::vector<BandRow> SummariseBands(const std::vector<LevelRow>& rows,
                                    const std::vector<std::pair<int, int>>& bands) {
    std::vector<BandRow> out;
    for (auto [lo, hi] : bands) {
        BandRow b{lo, hi};
        bool any = false;
        for (const LevelRow& r : rows) {
            if (r.level < lo || r.level > hi || r.plays.empty()) continue;
            any = true;
            // Wins and plays are pooled, so the band's rate weighs levels by their plays: 5 of 10
            // and 20 of 20 make 25 of 30, or 83%, not the 75% between the two rates.
            b.plays += int(r.plays.size());
            b.wins += r.wins();
            // These start from BandRow's initial values, so its lows must begin no lower than a
            // real share can be, and its high no higher.
            b.lowestWinRate = std::min(b.lowestWinRate, r.winRate());
            b.lowestTarget = std::min(b.lowestTarget, r.target);
            b.highestTarget = std::max(b.highestTarget, r.target);
            if (!r.meetsTarget()) ++b.levelsOffTarget;
        }
        if (any) out.push_back(b);
    }
    return out;
}

namespace {
// Shares and means to three decimals: a float's binary noise (0.8999999761581421) says nothing.
double Rounded(double v) {
    // The example above times 1000 is 899.99998, which rounds to 900 and gives 0.9.
    return std::round(v * 1000.0) / 1000.0;
}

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
    j["tolerance"] = Rounded(kTargetTolerance);
    // Set outright so that a report without levels holds an empty list; an untouched value would
    // be written as null.
    j["levels"] = nlohmann::json::array();
    for (const LevelRow& r : rows) {
        if (r.plays.empty()) continue;
        Interval i = r.interval();
        // Each inner pair starts with a string, which makes the library build an object and not a
        // list. Its keys are written in alphabetical order, whatever their order here.
        j["levels"].push_back({{"level", r.level},
                               {"plays", r.plays.size()},
                               {"wins", r.wins()},
                               {"win_rate", Rounded(r.winRate())},
                               {"win_rate_low", Rounded(i.low)},
                               {"win_rate_high", Rounded(i.high)},
                               {"target", Rounded(r.target)},
                               {"verdict", VerdictName(r.verdict())},
                               {"waves", r.waves},
                               {"waves_cleared", Rounded(r.mean(&PlayResult::wavesCleared))},
                               {"moves", r.levelMoves},
                               {"moves_used", Rounded(r.mean(&PlayResult::movesUsed))},
                               {"moves_left_when_won", Rounded(r.movesLeftWhenWon())},
                               {"coins", Rounded(r.mean(&PlayResult::coins))},
                               {"turns_lost", Rounded(r.mean(&PlayResult::turnsLost))},
                               {"plays_by_seed", PlaysJson(r)}});
    }
    j["bands"] = nlohmann::json::array();
    for (const BandRow& b : bands)
        j["bands"].push_back({{"min_level", b.minLevel},
                              {"max_level", b.maxLevel},
                              {"plays", b.plays},
                              {"win_rate", Rounded(b.plays ? double(b.wins) / b.plays : 0.0)},
                              {"lowest_level_win_rate", Rounded(b.lowestWinRate)},
                              {"lowest_target", Rounded(b.lowestTarget)},
                              {"highest_target", Rounded(b.highestTarget)},
                              {"levels_off_target", b.levelsOffTarget}});
    return j.dump(1) + "\n";
}

// The column names, the format below and its arguments are three lists in one order, so a new
// column has to go into the same place in each. Nothing is quoted, as no verdict's name holds a
// comma.
std::string ReportCsv(const std::vector<LevelRow>& rows) {
    std::ostringstream out;
    out << "level,plays,wins,win_rate,target,waves,waves_cleared,moves,moves_used,moves_left_when_won,"
           "coins,turns_lost,win_rate_low,win_rate_high,verdict\n";
    char line[256];
    for (const LevelRow& r : rows) {
        if (r.plays.empty()) continue;
        Interval i = r.interval();
        std::snprintf(line, sizeof line, "%d,%zu,%d,%.3f,%.2f,%d,%.2f,%d,%.2f,%.2f,%.2f,%.2f,%.3f,%.3f,%s\n",
                      r.level, r.plays.size(), r.wins(), r.winRate(), r.target, r.waves,
                      r.mean(&PlayResult::wavesCleared), r.levelMoves, r.mean(&PlayResult::movesUsed),
                      r.movesLeftWhenWon(), r.mean(&PlayResult::coins), r.mean(&PlayResult::turnsLost), i.low,
                      i.high, VerdictName(r.verdict()));
        out << line;
    }
    return out.str();
}

// Paints from back to front, since each fill covers what lies under it: tolerance band, grid, bars
// with whiskers and targets, then axes and labels. Returns false when the surface can't be made or
// the file can't be written.
bool WriteWinRatePicture(const std::vector<LevelRow>& rows, const std::filesystem::path& file) {
    std::vector<const LevelRow*> shown;
    for (const LevelRow& r : rows)
        if (!r.plays.empty()) shown.push_back(&r);
    const int bar = 6, left = 64, right = 16, top = 40, plotH = 300, bottom = 56, text = 2;
    // At least one column, so that a report without levels still gets a grid and axes.
    const int n = std::max<int>(1, int(shown.size()));
    // 100 levels take 64 + 600 + 16 = 680 pixels. Up to 46 levels the minimum of 360 applies.
    const int w = std::max(left + n * bar + right, 360), h = top + plotH + bottom;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (s == nullptr) return false;
    auto colour = [&](Uint8 r, Uint8 g, Uint8 b) { return SDL_MapRGBA(s->format, r, g, b, 255); };
    auto fill = [&](int x, int y, int width, int height, Uint32 c) {
        SDL_Rect rect{x, y, width, height};
        SDL_FillRect(s, &rect, c);
    };
    // Pixel rows count downwards, so a rate of 1 is row 40, 0.5 is row 190 and 0 is row 340. The
    // clamp keeps a target plus its tolerance inside the plot when the sum passes 1.
    auto yOf = [&](float rate) {
        return top + plotH - int(std::clamp(rate, 0.f, 1.f) * float(plotH) + 0.5f);
    };
    const Uint32 ink = colour(30, 30, 30), grid = colour(215, 215, 215), band = colour(225, 232, 250),
                 onTarget = colour(60, 170, 80), offTarget = colour(235, 140, 30), none = colour(210, 30, 30),
                 targetLine = colour(40, 60, 200);
    fill(0, 0, w, h, colour(252, 252, 252));

    // The title takes its count from the first level shown, which fits as long as all levels have
    // equally many plays, as the balance command arranges.
    int plays = shown.empty() ? 0 : int(shown.front()->plays.size());
    std::string title = "WIN RATE PER LEVEL (" + std::to_string(plays) + " PLAYS, 95% WHISKERS), TARGET +-" +
                        std::to_string(int(kTargetTolerance * 100 + 0.5f)) + " POINTS";
    DrawPixelText(s, left, 12, title, text, ink);
    // The tolerance around the target, then the grid, under everything else.
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const LevelRow& r = *shown[i];
        // The higher rate has the smaller row, so lo - hi is the height, and the 1 takes in both
        // edge rows.
        int hi = yOf(r.target + kTargetTolerance), lo = yOf(r.target - kTargetTolerance);
        fill(left + int(i) * bar, hi, bar, lo - hi + 1, band);
    }
    for (int pct = 0; pct <= 100; pct += 25) {
        int y = yOf(float(pct) / 100.f);
        fill(left, y, n * bar, 1, grid);
        fill(left - 5, y, 5, 1, ink);
        std::string label = std::to_string(pct) + "%";
        DrawPixelText(s, left - 8 - PixelTextWidth(label, text), y - 5, label, text, ink);
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const LevelRow& r = *shown[i];
        int x = left + int(i) * bar;
        Verdict v = r.verdict();
        int barTop = yOf(r.winRate());
        fill(x + 1, barTop, bar - 2, top + plotH - barTop, v == Verdict::ok ? onTarget : offTarget);
        Interval in = r.interval();
        int wTop = yOf(in.high), wBottom = yOf(in.low);
        // The stem is at x + 2 and the caps cover x + 1 to x + 3, so they are centred on it.
        fill(x + bar / 2 - 1, wTop, 1, wBottom - wTop + 1, ink);  // whisker and its caps
        fill(x + 1, wTop, bar - 3, 1, ink);
        fill(x + 1, wBottom, bar - 3, 1, ink);
        // Drawn over the bar and across the column's full width, so the targets of neighbouring
        // levels join into one line.
        fill(x, yOf(r.target), bar, 2, targetLine);
        if (v == Verdict::noWins) {
            // A bar of height 0 would vanish: mark the level under the axis.
            fill(x, top + plotH + 2, bar, 8, none);
        }
    }
    fill(left, top, 1, plotH + 1, ink);
    fill(left, top + plotH, n * bar, 1, ink);
    // Level numbers: the first level shown and every tenth.
    for (std::size_t i = 0; i < shown.size(); ++i) {
        int level = shown[i]->level;
        // If the first level shown is 5, the labels are 5, 10, 20 and so on.
        if (i != 0 && level % 10 != 0) continue;
        int x = left + int(i) * bar + bar / 2;
        fill(x, top + plotH + 10, 1, 5, ink);
        std::string label = std::to_string(level);
        DrawPixelText(s, x - PixelTextWidth(label, text) / 2, top + plotH + 18, label, text, ink);
    }
    DrawPixelText(s, left + (n * bar - PixelTextWidth("LEVEL", text)) / 2, top + plotH + 34, "LEVEL", text,
                  ink);
    // The key: target line, tolerance, off target, no wins.
    int kx = left, ky = h - 10;
    // Draws one entry and moves kx past it: a swatch of 10, a gap of 4, the text and a gap of 10.
    // The calls below therefore set the order from left to right.
    auto key = [&](Uint32 c, std::string_view what) {
        fill(kx, ky - 1, 10, 6, c);
        DrawPixelText(s, kx + 14, ky - 1, what, 1, ink);
        kx += 24 + PixelTextWidth(what, 1);
    };
    key(targetLine, "TARGET");
    std::string tolerance = "TARGET +-" + std::to_string(int(kTargetTolerance * 100 + 0.5f));
    key(band, tolerance.c_str());
    key(onTarget, "ON TARGET");
    key(offTarget, "OFF TARGET");
    key(none, "NO WINS");
    // IMG_SavePNG returns 0 on success. The answer is kept so that the surface is freed whether or
    // not the file was written.
    bool saved = IMG_SavePNG(s, file.string().c_str()) == 0;
    SDL_FreeSurface(s);
    return saved;
}

}  // namespace ps::author
