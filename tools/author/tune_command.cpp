// pentashot-author tune: sets each level's moves so that the curve's profile wins it as often as the curve
// asks. The autoplayer does not play by the moves it has left, so one measuring run with a generous budget
// tells, for every budget at once, how many plays it would have won: those that won within that many moves.
// The tuner picks the least budget whose share reaches the target and writes it into the level tables.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "bot/bot_profile.h"
#include "commands.h"
#include "game/register_all.h"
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
    bool dryRun = false;
    Options() {
        play.plays = 30;
        play.jobs = 6;
        play.seed = 9001;  // apart from the report's and the gate's seeds
    }
};

constexpr const char* kTablesFile = "Levels/LevelTables.json";

// A content folder that is `content` but for its level tables, which carry `moves`.
std::filesystem::path MeasuringContent(const std::filesystem::path& content, const std::string& tables) {
    auto dir = std::filesystem::temp_directory_path() / ("pentashot-tune-" + std::to_string(::getpid()));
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

int Tune(const Options& o, std::ostream& out, std::ostream& err) {
    eng::ComponentRegistry registry;
    RegisterAllComponents(registry);
    eng::Content content(registry, o.play.content);
    eng::World world(&content);
    eng::Paths::Of(world) = {o.play.content, o.play.waves, std::filesystem::temp_directory_path()};
    world.SetPrintLevel(eng::LogLevel::Warning);
    auto* tables = world.CreateObject("LevelData")->AddComponent<LevelData>();
    WinRateCurve curve = LoadWinRateCurve(o.play.content / "Levels/WinRateCurve.json");
    const std::string profile = o.play.profile.empty() ? curve.profile : o.play.profile;
    LoadBotProfile(o.play.content / "Levels/BotProfiles.json", profile);

    std::vector<int> moves = tables->movesDB.moves;
    std::vector<int> generous = moves;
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
        int& m = generous[std::size_t(level - 1)];
        m = std::max(3 * m, m + 40);
    }
    std::string tablesPath = (o.play.content / kTablesFile).string();
    auto text = eng::Files::ReadText(o.play.content / kTablesFile);
    if (!text) throw std::runtime_error(tablesPath + ": cannot be read");
    std::filesystem::path measuring =
        MeasuringContent(o.play.content, WithMoves(*text, generous, tablesPath));

    std::vector<PlaySpec> specs;
    for (int level : o.play.levels)
        for (int n = 0; n < o.play.plays; ++n)
            specs.push_back({level, o.play.seed + std::uint64_t(n)});
    out << "tune: the " << profile << " profile, " << o.play.plays
        << " plays a level with a generous move budget\n";
    std::vector<std::optional<PlayResult>> results =
        RunPlays({o.play.game, o.play.waves, measuring, profile, o.play.jobs}, specs, err);
    std::error_code ec;
    std::filesystem::remove_all(measuring, ec);

    out << "level  target  moves  tuned  wins within  reachable\n";
    int unreachable = 0;
    for (int level : o.play.levels) {
        std::vector<int> used;
        for (std::size_t k = 0; k < specs.size(); ++k)
            if (specs[k].level == level && results[k] && results[k]->won)
                used.push_back(results[k]->movesUsed);
        float target = *curve.Target(level);
        int& m = moves[std::size_t(level - 1)];
        int before = m;
        MoveBudget budget = TunedBudget(used, o.play.plays, target, m);
        m = budget.moves;
        bool reachable = budget.reachable;
        int within = budget.winsWithin;
        if (!reachable) ++unreachable;
        char line[160];
        std::snprintf(line, sizeof line, "%5d  %5.0f%%  %5d  %5d  %5d of %-3d  %s\n", level, 100.f * target,
                      before, m, within, o.play.plays, reachable ? "yes" : "no: needs more than moves");
        out << line;
    }
    if (o.dryRun) return unreachable == 0 ? 0 : 1;
    // Written beside the tables and moved over them, so a failed write leaves the old tables whole.
    std::string written = tablesPath + ".new";
    {
        std::ofstream file(written, std::ios::binary);
        file << WithMoves(*text, moves, tablesPath);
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
    out << "tune: wrote the moves of " << o.play.levels.size() << " levels into " << tablesPath
        << (unreachable
                ? "; " + std::to_string(unreachable) + " of them cannot reach their target by moves alone"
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
        if (!ReadPlayFlag(a, v, o.play).value_or(false)) {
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
