// pentashot-author balance: plays levels with the game's own autoplayer, each play in its own process with
// its own seed and its own player store, and writes the balance report.
#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>

#include "balance_report.h"
#include "bot/bot_profile.h"
#include "commands.h"
#include "game/register_all.h"
#include "platform/core/content.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "play_runner.h"
#include "random_level_generator.h"
#include "rules/level_data.h"
#include "rules/level_tables_file.h"
#include "win_rate_curve.h"

namespace ps::author {
namespace {

// The default output folder is a sibling of the build's streaming folder. An empty curve means
// that none was given, and Balance then takes the content's own.
struct Options {
    PlayFlags play;
    std::filesystem::path out =
        std::filesystem::path(PENTASHOT_BUILD_STREAMING_DIR).parent_path() / "balance";
    std::filesystem::path curve;  // default: the content's Levels/WinRateCurve.json
};

// Returns 0 when every level is on target and every play gave a result, 1 when the report was made
// but a level is off target or a play failed, and 2 when the run could not be set up. What is
// thrown in here becomes a 2 in RunBalance.
int Balance(const Options& o, std::ostream& out, std::ostream& err) {
    // The tables give each level's moves and waves, the generator's bands the summary's groups, the curve
    // the targets.
    eng::ComponentRegistry registry;
    RegisterAllComponents(registry);
    registry.Add<RandomLevelGenerator>();
    eng::Content content(registry, o.play.content);
    // The world keeps to this content by pointer, so the content is declared first: locals are
    // destroyed in reverse order and the world goes before it.
    eng::World world(&content);
    eng::Paths::Of(world) = {o.play.content, o.play.waves, std::filesystem::temp_directory_path()};
    world.SetPrintLevel(eng::LogLevel::Warning);
    auto* tables = world.CreateObject("LevelData")->AddComponent<LevelData>();
    auto* generator = world.CreateObject("RandomLevelGenerator")->AddComponent<RandomLevelGenerator>();
    if (auto error = LoadFieldsFile(*generator, o.play.content / "Levels/LevelGenerator.json")) {
        err << "balance: " << *error << "\n";
        return 2;
    }

    std::filesystem::path curvePath = o.curve.empty() ? o.play.content / "Levels/WinRateCurve.json" : o.curve;
    WinRateCurve curve = LoadWinRateCurve(curvePath);
    // A profile given on the command line replaces the one the curve was made for, but the targets
    // stay the curve's. The heading names both, so that a mismatch shows.
    const std::string profile = o.play.profile.empty() ? curve.profile : o.play.profile;
    // A misspelt profile would otherwise make every play fail the same way.
    LoadBotProfile(o.play.content / "Levels/BotProfiles.json", profile);
    out << "balance: the " << profile << " profile, targets of " << curvePath.filename().string() << " (for "
        << curve.profile << ")\n";

    // One row per level and one spec per play, in a flat list, with rowOf leading from a level
    // back to its row. With levels 5 and 9 and three plays each, specs 0-2 are level 5, specs 3-5
    // are level 9, and rowOf[9] is 1.
    std::vector<LevelRow> rows;
    std::vector<PlaySpec> specs;
    std::map<int, std::size_t> rowOf;
    for (int level : o.play.levels) {
        rowOf[level] = rows.size();
        LevelRow row;
        row.level = level;
        if (auto p = tables->Resolve(level)) {
            row.levelMoves = p->moves.value_or(0);
            row.waves = p->subLevelCount;
        }
        // A level without a target ends the command here, before any play has been started.
        if (std::optional<float> target = curve.Target(level)) {
            row.target = *target;
        } else {
            err << "balance: " << curvePath.string() << ": no target for level " << level << "\n";
            return 2;
        }
        rows.push_back(row);
        // Each level gets the same run of seeds: a first seed of 7 and three plays give 7, 8 and
        // 9. A level's plays therefore don't depend on which other levels are asked for.
        for (int n = 0; n < o.play.plays; ++n)
            specs.push_back({level, o.play.seed + std::uint64_t(n)});
    }
    PlaySettings settings{o.play.game, o.play.waves, o.play.content, profile, o.play.jobs};
    std::vector<std::optional<PlayResult>> results = RunPlays(settings, specs, err);
    int failed = 0;
    // results is read by the index of the spec, so entry k has to belong to specs[k], and an empty
    // entry is a play that gave no result.
    for (std::size_t k = 0; k < specs.size(); ++k) {
        PlayResult play;
        if (results[k]) {
            play = *results[k];
        } else {
            // A play that ends without its line counts as lost.
            ++failed;
            play.level = specs[k].level;
        }
        // ParsePlayLine reads no seed from a play's line, so it is taken from the spec, for lost
        // and failed plays alike.
        play.seed = specs[k].seed;
        rows[rowOf[specs[k].level]].plays.push_back(play);
    }

    std::vector<std::pair<int, int>> bands;
    for (const auto& b : generator->levelLoader)
        bands.emplace_back(b.minLevel, b.maxLevel);
    std::vector<BandRow> summary = SummariseBands(rows, bands);

    // An ofstream does not create folders, so this has to come before the files are opened.
    std::filesystem::create_directories(o.out);
    std::ofstream(o.out / "balance.json") << ReportJson(rows, summary);
    std::ofstream(o.out / "balance.csv") << ReportCsv(rows);
    if (!WriteWinRatePicture(rows, o.out / "balance.png")) err << "balance: cannot write balance.png\n";

    char line[240];
    out << "levels     plays  win rate  lowest  targets      off target\n";
    for (const BandRow& b : summary) {
        // The rates and targets are shares from 0 to 1 and become percentages only here. The test
        // for zero plays keeps the division defined.
        std::snprintf(line, sizeof line, "%4d-%-4d %6d   %5.1f%%  %5.1f%%  %3.0f%%-%3.0f%%   %d\n",
                      b.minLevel, b.maxLevel, b.plays, b.plays ? 100.f * float(b.wins) / float(b.plays) : 0.f,
                      100.f * b.lowestWinRate, 100.f * b.lowestTarget, 100.f * b.highestTarget,
                      b.levelsOffTarget);
        out << line;
    }
    int off = 0;
    for (const LevelRow& r : rows) {
        Verdict v = r.verdict();
        // Only levels off target are listed, and their number decides the exit code below.
        if (v == Verdict::ok) continue;
        ++off;
        Interval i = r.interval();
        std::snprintf(
            line, sizeof line,
            "level %d: %s: won %d of %zu (%.0f%%, 95%% interval %.0f%%-%.0f%%), target %.0f%% +- %.0f\n",
            r.level, VerdictName(v), r.wins(), r.plays.size(), 100.f * r.winRate(), 100.f * i.low,
            100.f * i.high, 100.f * r.target, 100.f * kTargetTolerance);
        out << line;
    }
    if (failed > 0) out << failed << " plays ended without a result (counted as lost)\n";
    out << "report: " << (o.out / "balance.json").string() << ", balance.csv, balance.png\n";
    return off == 0 && failed == 0 ? 0 : 1;
}

}  // namespace

// Arguments are read in pairs, since each flag takes a value. The first bad pair ends the command
// with a 2 before anything is loaded.
int RunBalance(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A flag in the last place has no value to go with it. The test must come before the ++i
        // below, which would otherwise read past the end.
        if (i + 1 >= args.size()) {
            PrintUsage("balance", err);
            return 2;
        }
        const std::string& v = args[++i];
        // An empty answer means that the flag is not one of the play flags and may be one of the
        // two below. An answer of false is a play flag with a bad value and goes straight to the
        // error.
        std::optional<bool> ok = ReadPlayFlag(a, v, o.play);
        if (!ok && (a == "--out" || a == "--curve")) {
            (a == "--out" ? o.out : o.curve) = v;
            ok = true;
        }
        if (!ok.value_or(false)) {
            err << "balance: bad argument " << a << " " << v << "\n";
            PrintUsage("balance", err);
            return 2;
        }
    }
    try {
        return Balance(o, out, err);
    } catch (const std::exception& e) {
        err << "balance: " << e.what() << "\n";
        return 2;
    }
}

}  // namespace ps::author
