// pentashot-author tune: sets each level's parameters so that the curve's profile wins it as often as the
// curve asks, on waves generated with several seeds, so that the level holds whatever waves it gets.
//
// The autoplayer does not play by the moves it has left, so one measuring run with a generous budget
// tells, for every budget at once, how many plays it would have won: those that won within that many moves.
// The tuner picks the least budget whose share reaches the target. A level that cannot reach its target
// within the designer's highest budget gets one step easier (content/Levels/TuningRanges.json: more
// ammunition, then lower bricks) and is measured again; one that reaches it in fewer than the lowest
// budget gets one step harder; a few rounds at most. It writes the moves and the band entries into the
// level tables.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <sstream>

#include "bot/bot_profile.h"
#include "commands.h"
#include "game/register_all.h"
#include "level_parameters.h"
#include "move_budget.h"
#include "platform/core/content.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "play_runner.h"
#include "rules/level_data.h"
#include "win_rate_curve.h"

namespace ps::author {
namespace {

struct Options {
    PlayFlags play;
    std::vector<std::uint64_t> waveSeeds{1, 2, 3};
    int rounds = 4;
    bool dryRun = false;
    Options() {
        play.plays = 20;
        play.jobs = 6;
        play.seed = 9001;  // apart from the report's and the gate's seeds
    }
};

constexpr const char* kTablesFile = "Levels/LevelTables.json";

// A content folder that is `content` but for its level tables.
std::filesystem::path MeasuringContent(const std::filesystem::path& content, const std::string& tables,
                                       const std::filesystem::path& dir) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "Levels");
    for (const auto& e : std::filesystem::directory_iterator(content))
        if (e.path().filename() != "Levels")
            std::filesystem::create_directory_symlink(std::filesystem::absolute(e.path()),
                                                      dir / e.path().filename());
    for (const auto& e : std::filesystem::directory_iterator(content / "Levels"))
        if (e.path().filename() != "LevelTables.json")
            std::filesystem::create_symlink(std::filesystem::absolute(e.path()),
                                            dir / "Levels" / e.path().filename());
    std::ofstream(dir / kTablesFile) << tables;
    return dir;
}

// The waves of every level, generated from `content` with `seed` into `dir` by this tool's generate.
void GenerateWaves(const std::filesystem::path& content, const std::filesystem::path& dir,
                   std::uint64_t seed) {
    auto quoted = [](const std::filesystem::path& p) { return "'" + p.string() + "'"; };
    std::string command = quoted(DefaultGame().parent_path() / "pentashot-author") + " generate --out " +
                          quoted(dir) + " --content " + quoted(content) + " --seed " + std::to_string(seed) +
                          " --clean > /dev/null";
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("cannot generate the waves of seed " + std::to_string(seed));
}

bool ReadSeeds(const std::string& text, std::vector<std::uint64_t>& seeds) {
    seeds.clear();
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');) {
        std::uint64_t seed = 0;
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), seed);
        if (ec != std::errc() || end != part.data() + part.size()) return false;
        seeds.push_back(seed);
    }
    return !seeds.empty();
}

int Tune(const Options& o, std::ostream& out, std::ostream& err) {
    eng::ComponentRegistry registry;
    RegisterAllComponents(registry);
    eng::Content content(registry, o.play.content);
    eng::World world(&content);
    eng::Paths::Of(world) = {o.play.content, o.play.waves, std::filesystem::temp_directory_path()};
    world.SetPrintLevel(eng::LogLevel::Warning);
    auto* tables = world.CreateObject("LevelData")->AddComponent<LevelData>();
    WinRateCurve curve = LoadWinRateCurve(o.play.content / "Levels/WinRateCurve.json");
    TuningRanges ranges = LoadTuningRanges(o.play.content / "Levels/TuningRanges.json");
    const std::string profile = o.play.profile.empty() ? curve.profile : o.play.profile;
    LoadBotProfile(o.play.content / "Levels/BotProfiles.json", profile);

    std::vector<int> moves = tables->movesDB.moves;
    for (int level : o.play.levels) {
        if (level < 1 || level > int(moves.size())) {
            err << "tune: level " << level << " has no entry in the moves table (" << moves.size()
                << " levels)\n";
            return 2;
        }
        if (!curve.Target(level)) {
            err << "tune: Levels/WinRateCurve.json has no target for level " << level << "\n";
            return 2;
        }
    }
    std::vector<LevelDataBase> perLevel = PerLevel(tables->levelDB, int(moves.size()));
    std::string tablesPath = (o.play.content / kTablesFile).string();
    auto text = eng::Files::ReadText(o.play.content / kTablesFile);
    if (!text) throw std::runtime_error(tablesPath + ": cannot be read");

    auto scratch = std::filesystem::temp_directory_path() / ("pentashot-tune-" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch);
    std::vector<std::filesystem::path> waves;
    for (std::uint64_t seed : o.waveSeeds) {
        waves.push_back(scratch / ("waves-" + std::to_string(seed)));
        GenerateWaves(o.play.content, waves.back(), seed);
    }
    const int playsPerLevel = o.play.plays * int(waves.size());
    out << "tune: the " << profile << " profile, " << o.play.plays
        << " plays a level on the waves of each of " << waves.size() << " seeds, with "
        << ranges.moves.highest << " moves\n";

    struct Outcome {
        MoveBudget budget;
        bool easier = false, harder = false;  // the way its parameters have gone
        bool done = false;
    };
    std::map<int, Outcome> outcomes;
    std::vector<int> measuring = o.play.levels;
    for (int round = 1; round <= o.rounds && !measuring.empty(); ++round) {
        std::vector<int> generous = moves;
        for (int level : measuring)
            generous[std::size_t(level - 1)] = ranges.moves.highest;
        std::string measured =
            WithMoves(WithLevelBands(*text, Joined(perLevel), tablesPath), generous, tablesPath);
        std::filesystem::path folder = MeasuringContent(o.play.content, measured, scratch / "content");
        std::map<int, std::vector<int>> movesOfWins;
        for (std::size_t w = 0; w < waves.size(); ++w) {
            std::vector<PlaySpec> specs;
            for (int level : measuring)
                for (int n = 0; n < o.play.plays; ++n)
                    specs.push_back({level, o.play.seed + std::uint64_t(w) * 1000 + std::uint64_t(n)});
            out << "round " << round << ": " << measuring.size() << " levels on the waves of seed "
                << o.waveSeeds[w] << "\n";
            std::vector<std::optional<PlayResult>> results =
                RunPlays({o.play.game, waves[w], folder, profile, o.play.jobs}, specs, err);
            for (std::size_t k = 0; k < specs.size(); ++k)
                if (results[k] && results[k]->won)
                    movesOfWins[specs[k].level].push_back(results[k]->movesUsed);
        }
        std::vector<int> again;
        for (int level : measuring) {
            Outcome& outcome = outcomes[level];
            LevelDataBase& entry = perLevel[std::size_t(level - 1)];
            int& m = moves[std::size_t(level - 1)];
            outcome.budget = TunedBudget(movesOfWins[level], playsPerLevel, *curve.Target(level), m);
            const bool tooHard = !outcome.budget.reachable || outcome.budget.moves > ranges.moves.highest;
            const bool tooEasy = !tooHard && outcome.budget.moves < ranges.moves.lowest;
            // A level that has gone one way is not sent back the other: its target lies between two steps.
            if (round < o.rounds && tooHard && !outcome.harder && StepEasier(entry, ranges)) {
                outcome.easier = true;
                again.push_back(level);
                continue;
            }
            if (round < o.rounds && tooEasy && !outcome.easier && StepHarder(entry, ranges)) {
                outcome.harder = true;
                again.push_back(level);
                continue;
            }
            m = std::clamp(outcome.budget.moves, ranges.moves.lowest, ranges.moves.highest);
            outcome.done = true;
        }
        measuring = again;
    }
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);

    out << "level  target  moves  ammunition  bricks  wins within  reachable\n";
    int unreachable = 0;
    for (int level : o.play.levels) {
        const Outcome& outcome = outcomes[level];
        const LevelDataBase& entry = perLevel[std::size_t(level - 1)];
        bool reachable = outcome.budget.reachable && outcome.budget.moves <= ranges.moves.highest;
        if (!reachable) ++unreachable;
        char line[200];
        std::snprintf(line, sizeof line, "%5d  %5.0f%%  %5d  %4d-%-4d  %3d-%-3d  %5d of %-4d %s\n", level,
                      100.f * *curve.Target(level), moves[std::size_t(level - 1)], entry.minGrenades,
                      entry.maxGrenades, entry.minBlockNum, entry.maxBlockNum, outcome.budget.winsWithin,
                      playsPerLevel, reachable ? "yes" : "no: not within the ranges");
        out << line;
    }
    if (o.dryRun) return unreachable == 0 ? 0 : 1;
    // Written beside the tables and moved over them, so a failed write leaves the old tables whole.
    std::string written = tablesPath + ".new";
    {
        std::ofstream file(written, std::ios::binary);
        file << WithMoves(WithLevelBands(*text, Joined(perLevel), tablesPath), moves, tablesPath);
        if (!file) {
            err << "tune: " << written << ": cannot be written\n";
            return 1;
        }
    }
    std::error_code renameError;
    std::filesystem::rename(written, tablesPath, renameError);
    if (renameError) {
        err << "tune: " << tablesPath << ": cannot be replaced: " << renameError.message() << "\n";
        return 1;
    }
    out << "tune: wrote the parameters of " << o.play.levels.size() << " levels into " << tablesPath
        << (unreachable
                ? "; " + std::to_string(unreachable) + " of them cannot reach their target within the ranges"
                : "")
        << "\n";
    return unreachable == 0 ? 0 : 1;
}

}  // namespace

int RunTune(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--dry-run") {
            o.dryRun = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            PrintUsage("tune", err);
            return 2;
        }
        const std::string& v = args[++i];
        std::optional<bool> ok = ReadPlayFlag(a, v, o.play);
        if (!ok && a == "--wave-seeds") ok = ReadSeeds(v, o.waveSeeds);
        if (!ok && a == "--rounds") {
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), o.rounds);
            ok = ec == std::errc() && end == v.data() + v.size() && o.rounds > 0;
        }
        if (!ok.value_or(false)) {
            err << "tune: bad argument " << a << " " << v << "\n";
            PrintUsage("tune", err);
            return 2;
        }
    }
    try {
        return Tune(o, out, err);
    } catch (const std::exception& e) {
        err << "tune: " << e.what() << "\n";
        return 2;
    }
}

}  // namespace ps::author
