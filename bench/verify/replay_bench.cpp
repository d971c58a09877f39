// The verifier's cost: each level of a range is played once by the autoplayer with its record kept, then
// every record is replayed on this thread, timed by this thread's CPU clock. Prints the median and the
// 99th percentile of the replays and the median record size. Pin it to one core to read "per core".
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "game/game_app.h"
#include "verify/replay.h"

namespace {

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

std::string Record(int level, std::uint64_t seed) {
    auto dir =
        std::filesystem::temp_directory_path() / ("pentashot-replay-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    eng::EngineOptions options;
    options.headless = true;
    options.level = level;
    options.autoplay = true;
    options.seed = seed;
    options.dataDir = dir / "data";
    options.streamingDir = PENTASHOT_BUILD_STREAMING_DIR;
    options.recordOut = dir / "run.rec";
    {
        ps::GameApp app(options);
        app.engine().world().SetPrintLevel(eng::LogLevel::Error);
        app.Autoplay();
    }
    std::ifstream in(options.recordOut, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::remove_all(dir);
    return bytes;
}

template <class T>
T Percentile(std::vector<T> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5))];
}

}  // namespace

int main(int argc, char** argv) {
    const int first = argc > 2 ? std::atoi(argv[1]) : 1, last = argc > 2 ? std::atoi(argv[2]) : 175;
    const std::uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
    const ps::ReplaySetup setup = ps::ReplaySetup::Of({}, PENTASHOT_BUILD_STREAMING_DIR);
    std::vector<double> millis;
    std::vector<std::size_t> sizes;
    int refused = 0;
    for (int level = first; level <= last; ++level) {
        const std::string bytes = Record(level, seed);
        if (bytes.empty()) {
            std::fprintf(stderr, "level %d: no record\n", level);
            continue;
        }
        const ps::RunRecord record = ps::DecodeRunRecord(bytes);
        const double start = CpuSeconds();
        const ps::ReplayVerdict v = ps::ReplayRun(record, setup);
        millis.push_back((CpuSeconds() - start) * 1000);
        sizes.push_back(bytes.size());
        if (!v.verified) {
            ++refused;
            std::fprintf(stderr, "level %d: %s\n", level, v.reason.c_str());
        }
    }
    if (millis.empty()) return 1;
    std::printf("levels %d-%d seed %llu: %zu replays, %d refused\n", first, last, (unsigned long long)seed,
                millis.size(), refused);
    std::printf("replay CPU per claim: median %.1f ms, p99 %.1f ms, max %.1f ms\n", Percentile(millis, 0.5),
                Percentile(millis, 0.99), Percentile(millis, 1.0));
    std::printf("record size: median %zu bytes, max %zu bytes\n", Percentile(sizes, 0.5),
                Percentile(sizes, 1.0));
    return refused == 0 ? 0 : 1;
}
