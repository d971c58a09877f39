// The verifier's cost: each level of a range is played once by the autoplayer with its record kept, then
// every record is replayed on this thread, timed by this thread's CPU clock. Prints the median and the
// 99th percentile of the replays and the median record size, and what a replay pays before its play: the
// same record cut to its first frame (an engine, its level and one frame). Pin it to one core to read
// "per core".
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "verify/autoplay_record.h"
#include "verify/replay.h"

namespace {

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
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
    std::vector<double> millis, startMillis;
    std::vector<std::size_t> sizes;
    int refused = 0;
    for (int level = first; level <= last; ++level) {
        const std::string bytes = ps::RecordAutoplayRun({level, seed, "", PENTASHOT_BUILD_STREAMING_DIR});
        if (bytes.empty()) {
            std::fprintf(stderr, "level %d: no record\n", level);
            continue;
        }
        const ps::RunRecord record = ps::DecodeRunRecord(bytes);
        const double start = CpuSeconds();
        const ps::ReplayVerdict v = ps::ReplayRun(record, setup);
        millis.push_back((CpuSeconds() - start) * 1000);
        sizes.push_back(bytes.size());
        ps::RunRecord firstFrame = record;
        firstFrame.frames = 1;
        std::erase_if(firstFrame.events, [](const ps::RecordedEvent& e) { return e.frame > 1; });
        const double startAt = CpuSeconds();
        ps::ReplayRun(firstFrame, setup);  // ends unlike the claim: only its cost counts
        startMillis.push_back((CpuSeconds() - startAt) * 1000);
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
    std::printf("of which the start (a replay of the first frame): median %.1f ms, p99 %.1f ms\n",
                Percentile(startMillis, 0.5), Percentile(startMillis, 0.99));
    std::printf("record size: median %zu bytes, max %zu bytes\n", Percentile(sizes, 0.5),
                Percentile(sizes, 1.0));
    return refused == 0 ? 0 : 1;
}
