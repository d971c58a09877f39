/*
 * Plays run as child processes in a pool that is topped up to the wanted size and then blocks
 * until a child exits, until every play is accounted for. A play is known by its index: it names
 * the scratch directory and output file, ties a pid to its job and places the result, so children
 * may finish in any order. The child's standard output is the channel back, and only its last
 * non-empty line is parsed. The remaining functions turn command-line text into levels and
 * settings.
 */
#include "play_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <ostream>
#include <stdexcept>

#include "rules/level_tables.h"

extern char** environ;

namespace ps::author {
namespace {

struct Job {
    PlaySpec spec;
    std::filesystem::path dataDir, output;
};

pid_t Launch(const PlaySettings& s, const Job& job) {
    std::filesystem::create_directories(job.dataDir);
    std::vector<std::string> args = {s.game.string(),
                                     "--headless",
                                     "--autoplay",
                                     "--level",
                                     std::to_string(job.spec.level),
                                     "--seed",
                                     std::to_string(job.spec.seed),
                                     "--data-dir",
                                     job.dataDir.string(),
                                     "--waves",
                                     s.waves.string(),
                                     "--content",
                                     s.content.string()};
    if (!s.profile.empty()) args.insert(args.end(), {"--bot", s.profile});
    // These are bare pointers into the strings of `args`, so `args` must not grow or be changed
    // between this loop and the spawn.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The result goes to the job's own file, and the child's error output is dropped so that it
    // cannot break up the progress line.
    posix_spawn_file_actions_addopen(&actions, 1, job.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // posix_spawn reports failure by its return value and does not search PATH, so a bare file
    // name is looked up in the current directory.
    if (posix_spawn(&pid, s.game.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

}  // namespace

std::vector<std::optional<PlayResult>> RunPlays(const PlaySettings& settings,
                                                const std::vector<PlaySpec>& plays, std::ostream& err) {
    auto scratch = std::filesystem::temp_directory_path() / ("pentashot-plays-" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch);
    std::vector<Job> jobs;
    for (std::size_t k = 0; k < plays.size(); ++k) {
        std::string name = std::to_string(k);
        jobs.push_back({plays[k], scratch / name, scratch / (name + ".json")});
    }
    // Each entry starts as nullopt and is filled by index once its child has been reaped.
    std::vector<std::optional<PlayResult>> results(plays.size());
    const bool terminal = ::isatty(2) != 0;
    std::map<pid_t, std::size_t> running;
    std::size_t next = 0, done = 0;
    while (done < jobs.size()) {
        while (running.size() < std::size_t(std::max(1, settings.jobs)) && next < jobs.size()) {
            pid_t pid = Launch(settings, jobs[next]);
            if (pid < 0) throw std::runtime_error("cannot start " + settings.game.string());
            running[pid] = next++;
        }
        int status = 0;
        // This waits for any child of the process, so a pid that is not in `running` is possible
        // and is passed over without counting as a play. The exit status is not looked at; the
        // output alone decides the result.
        pid_t pid = ::waitpid(-1, &status, 0);
        if (pid < 0) break;
        auto it = running.find(pid);
        if (it == running.end()) continue;
        std::size_t k = it->second;
        running.erase(it);
        ++done;
        std::ifstream in(jobs[k].output);
        std::string line, last;
        while (std::getline(in, line))
            if (!line.empty()) last = line;
        results[k] = ParsePlayLine(last);
        std::error_code ec;
        std::filesystem::remove_all(jobs[k].dataDir, ec);
        std::filesystem::remove(jobs[k].output, ec);
        // One progress line, rewritten in place at most once per percent; into a log, a line per tenth.
        std::size_t step = terminal ? 100 : 10;
        // Integer division makes the value change only when a step is crossed: with 250 jobs and
        // 10 steps, 24 done gives 0 and 25 done gives 1, so a line is written at 25, 50 and so on.
        if (done * step / jobs.size() != (done - 1) * step / jobs.size())
            err << (terminal ? "\r" : "") << "plays: " << done << "/" << jobs.size() << (terminal ? "" : "\n")
                << std::flush;
    }
    if (terminal) err << "\n";
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    return results;
}

PlayFlags::PlayFlags()
    : waves(PENTASHOT_BUILD_STREAMING_DIR), content(PENTASHOT_SOURCE_CONTENT_DIR), game(DefaultGame()) {
    for (int l = 1; l <= kLastMapLevel; ++l)
        levels.push_back(l);
}

std::optional<bool> ReadPlayFlag(const std::string& a, const std::string& v, PlayFlags& f) {
    // The whole value has to be a number, so "12x" is refused, although the field has already
    // received the 12 by then.
    auto num = [&](auto& into) {
        auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), into);
        return ec == std::errc() && end == v.data() + v.size();
    };
    if (a == "--levels") return ParseLevels(v, f.levels);
    if (a == "--plays") return num(f.plays) && f.plays > 0;
    if (a == "--jobs") return num(f.jobs) && f.jobs > 0;
    if (a == "--seed") return num(f.seed);
    std::filesystem::path* path = a == "--waves"     ? &f.waves
                                  : a == "--content" ? &f.content
                                  : a == "--game"    ? &f.game
                                                     : nullptr;
    if (path != nullptr) {
        *path = v;
        return true;
    }
    if (a == "--profile") {
        f.profile = v;
        return true;
    }
    return std::nullopt;
}

std::filesystem::path DefaultGame() {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path("pentashot") : self.parent_path() / "pentashot";
}

// The list is emptied first and filled as the parts are read, so after a false return it may hold
// the levels of the parts before the bad one.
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
        // A part without a dash is a range of one: "20" gives 20 to 20. "3-" leaves the upper end
        // empty and "-3" the lower, and both fail as numbers.
        std::string a = part.substr(0, dash), b = dash == std::string::npos ? a : part.substr(dash + 1);
        int lo = 0, hi = 0;
        // The order of the tests matters: once lo is at least 1 and hi is not below it, the
        // subtraction cannot overflow. The cap stops a mistyped range from filling memory.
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

}  // namespace ps::author
