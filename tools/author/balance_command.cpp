// pentashot-author balance: plays levels with the game's own autoplayer, each play in its own process with
// its own seed and its own player store, and writes the balance report.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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
#include "random_level_generator.h"
#include "rules/level_data.h"
#include "rules/level_tables_file.h"
#include "win_rate_curve.h"

extern char** environ;

namespace ps::author {
namespace {

struct Options {
    std::vector<int> levels;
    int plays = 10;
    int jobs = 8;
    std::uint64_t seed = 1;
    std::filesystem::path waves = PENTASHOT_BUILD_STREAMING_DIR;
    std::filesystem::path out =
        std::filesystem::path(PENTASHOT_BUILD_STREAMING_DIR).parent_path() / "balance";
    std::filesystem::path content = PENTASHOT_SOURCE_CONTENT_DIR;
    std::filesystem::path game;
    std::filesystem::path curve;  // default: the content's Levels/WinRateCurve.json
    std::string profile;          // the autoplayer's skill profile; default: the one the curve is for
    // Judge each level against the curve, or (the old sampled gate, with a few plays a level) each band's
    // win rate over the levels played against the band's minWinRate.
    bool byBand = false;
};

struct Job {
    int level = 0;
    std::uint64_t seed = 0;
    std::filesystem::path dataDir, output;
};

std::filesystem::path DefaultGame() {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path("pentashot") : self.parent_path() / "pentashot";
}

pid_t Launch(const Options& o, const std::string& profile, const Job& job) {
    std::filesystem::create_directories(job.dataDir);
    std::vector<std::string> args = {o.game.string(),
                                     "--headless",
                                     "--autoplay",
                                     "--level",
                                     std::to_string(job.level),
                                     "--seed",
                                     std::to_string(job.seed),
                                     "--data-dir",
                                     job.dataDir.string(),
                                     "--waves",
                                     o.waves.string(),
                                     "--content",
                                     o.content.string(),
                                     "--bot",
                                     profile};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, job.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, o.game.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// "A-B", "N" or a comma list of both: "1-10,20,145".
bool ParseLevels(const std::string& v, std::vector<int>& levels) {
    levels.clear();
    auto num = [](const std::string& s, int& into) {
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), into);
        return ec == std::errc() && end == s.data() + s.size();
    };
    std::size_t from = 0;
    for (;;) {
        std::size_t comma = v.find(',', from);
        std::string part = v.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        auto dash = part.find('-');
        std::string a = part.substr(0, dash), b = dash == std::string::npos ? a : part.substr(dash + 1);
        int lo = 0, hi = 0;
        if (!num(a, lo) || !num(b, hi) || lo < 1 || hi < lo || hi - lo > 100000) return false;
        for (int l = lo; l <= hi; ++l)
            levels.push_back(l);
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    return !levels.empty();
}

int Balance(const Options& o, std::ostream& out, std::ostream& err) {
    // The tables give each level's moves and waves; the generator's bands give the targets.
    eng::Paths::Configure({o.content, o.waves, std::filesystem::temp_directory_path()});
    eng::Debug::SetPrintLevel(eng::LogLevel::Warning);
    eng::ComponentRegistry registry;
    RegisterAllComponents(registry);
    registry.Add<RandomLevelGenerator>();
    eng::Content content(registry, o.content);
    eng::World world(&content);
    auto* tables = world.CreateObject("LevelData")->AddComponent<LevelData>();
    auto* generator = world.CreateObject("RandomLevelGenerator")->AddComponent<RandomLevelGenerator>();
    if (auto error = LoadFieldsFile(*generator, o.content / "Levels/LevelGenerator.json")) {
        err << "balance: " << *error << "\n";
        return 2;
    }

    std::filesystem::path curvePath = o.curve.empty() ? o.content / "Levels/WinRateCurve.json" : o.curve;
    WinRateCurve curve = LoadWinRateCurve(curvePath);
    const std::string profile = o.profile.empty() ? curve.profile : o.profile;
    // A misspelt profile would otherwise make every play fail the same way.
    LoadBotProfile(o.content / "Levels/BotProfiles.json", profile);
    out << "balance: the " << profile << " profile, targets of " << curvePath.filename().string() << " (for "
        << curve.profile << ")\n";

    std::vector<LevelRow> rows;
    std::vector<Job> jobs;
    auto scratch =
        std::filesystem::temp_directory_path() / ("pentashot-balance-" + std::to_string(::getpid()));
    std::map<int, std::size_t> rowOf;
    for (int level : o.levels) {
        rowOf[level] = rows.size();
        LevelRow row;
        row.level = level;
        if (auto p = tables->Resolve(level)) {
            row.levelMoves = p->moves.value_or(0);
            row.waves = p->subLevelCount;
        }
        if (std::optional<float> target = curve.Target(level)) {
            row.target = *target;
        } else {
            err << "balance: " << curvePath.string() << ": no target for level " << level << "\n";
            return 2;
        }
        rows.push_back(row);
        for (int n = 0; n < o.plays; ++n) {
            Job job{level, o.seed + std::uint64_t(n)};
            std::string name = std::to_string(level) + "-" + std::to_string(job.seed);
            job.dataDir = scratch / name;
            job.output = scratch / (name + ".json");
            jobs.push_back(job);
        }
    }
    std::filesystem::create_directories(scratch);

    const bool terminal = ::isatty(2) != 0;
    std::map<pid_t, std::size_t> running;
    std::size_t next = 0, done = 0, failed = 0;
    while (done < jobs.size()) {
        while (running.size() < std::size_t(std::max(1, o.jobs)) && next < jobs.size()) {
            pid_t pid = Launch(o, profile, jobs[next]);
            if (pid < 0) {
                err << "\nbalance: cannot start " << o.game.string() << "\n";
                return 2;
            }
            running[pid] = next++;
        }
        int status = 0;
        pid_t pid = ::waitpid(-1, &status, 0);
        if (pid < 0) break;
        auto it = running.find(pid);
        if (it == running.end()) continue;
        const Job& job = jobs[it->second];
        running.erase(it);
        ++done;
        std::string line;
        std::ifstream in(job.output);
        std::string last;
        while (std::getline(in, line))
            if (!line.empty()) last = line;
        std::optional<PlayResult> result = ParsePlayLine(last);
        if (result) {
            result->seed = job.seed;
            rows[rowOf[job.level]].plays.push_back(*result);
        } else {
            ++failed;
            // A play that ends without its line (a crash, a bad wave) counts as lost.
            PlayResult lost;
            lost.level = job.level;
            lost.seed = job.seed;
            rows[rowOf[job.level]].plays.push_back(lost);
        }
        std::error_code ec;
        std::filesystem::remove_all(job.dataDir, ec);
        std::filesystem::remove(job.output, ec);
        // One progress line, rewritten in place at most once per percent; into a log, a line per tenth.
        std::size_t step = terminal ? 100 : 10;
        if (done * step / jobs.size() != (done - 1) * step / jobs.size())
            err << (terminal ? "\r" : "") << "balance: " << done << "/" << jobs.size() << " plays"
                << (terminal ? "" : "\n") << std::flush;
    }
    if (terminal) err << "\n";
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);

    std::vector<std::pair<int, int>> bands;
    for (const auto& b : generator->levelLoader)
        bands.emplace_back(b.minLevel, b.maxLevel);
    std::vector<BandRow> summary = SummariseBands(rows, bands);

    std::filesystem::create_directories(o.out);
    std::ofstream(o.out / "balance.json") << ReportJson(rows, summary);
    std::ofstream(o.out / "balance.csv") << ReportCsv(rows);
    if (!WriteWinRatePicture(rows, o.out / "balance.png")) err << "balance: cannot write balance.png\n";

    char line[240];
    out << "levels     plays  win rate  lowest  targets      off target\n";
    for (const BandRow& b : summary) {
        std::snprintf(line, sizeof line, "%4d-%-4d %6d   %5.1f%%  %5.1f%%  %3.0f%%-%3.0f%%   %d\n",
                      b.minLevel, b.maxLevel, b.plays, b.plays ? 100.f * float(b.wins) / float(b.plays) : 0.f,
                      100.f * b.lowestWinRate, 100.f * b.lowestTarget, 100.f * b.highestTarget,
                      b.levelsOffTarget);
        out << line;
    }
    int bandsUnder = 0;
    if (o.byBand)
        for (const BandRow& b : summary) {
            const auto* band = generator->BandOf(b.minLevel);
            float least = band ? band->minWinRate : 0.f;
            if (b.plays == 0 || float(b.wins) / float(b.plays) + 1e-6f >= least) continue;
            ++bandsUnder;
            std::snprintf(line, sizeof line, "levels %d-%d: won %d of %d, the band asks for %.0f%%\n",
                          b.minLevel, b.maxLevel, b.wins, b.plays, 100.f * least);
            err << line;
        }
    int off = 0;
    for (const LevelRow& r : rows) {
        Verdict v = r.verdict();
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
    bool meets = o.byBand ? bandsUnder == 0 : off == 0;
    return meets && failed == 0 ? 0 : 1;
}

}  // namespace

int RunBalance(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    Options o;
    o.game = DefaultGame();
    for (int l = 1; l <= kLastMapLevel; ++l)
        o.levels.push_back(l);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (i + 1 >= args.size()) {
            PrintUsage("balance", err);
            return 2;
        }
        const std::string& v = args[++i];
        auto num = [&](auto& into) {
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), into);
            return ec == std::errc() && end == v.data() + v.size();
        };
        bool ok = true;
        if (a == "--levels")
            ok = ParseLevels(v, o.levels);
        else if (a == "--plays")
            ok = num(o.plays) && o.plays > 0;
        else if (a == "--jobs")
            ok = num(o.jobs) && o.jobs > 0;
        else if (a == "--seed")
            ok = num(o.seed);
        else if (a == "--waves")
            o.waves = v;
        else if (a == "--out")
            o.out = v;
        else if (a == "--content")
            o.content = v;
        else if (a == "--game")
            o.game = v;
        else if (a == "--curve")
            o.curve = v;
        else if (a == "--profile")
            o.profile = v;
        else if (a == "--judge") {
            ok = v == "level" || v == "band";
            o.byBand = v == "band";
        } else
            ok = false;
        if (!ok) {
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
