// The layout tiler's count of the 6x10 rectangle (9356 tilings), on one thread and on every core.
#include <benchmark/benchmark.h>

#include "pentomino_tiler.h"

namespace {

void CountRectangle(benchmark::State& state, int w, int h, long long expected) {
    ps::author::Outline outline = ps::author::Outline::Rectangle(w, h);
    for (auto _ : state) {
        long long n = ps::author::CountTilings(outline, 1000000, int(state.range(0)));
        if (n != expected) state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(n);
    }
}

void BM_Count6x10(benchmark::State& state) {
    CountRectangle(state, 6, 10, 9356);
}
BENCHMARK(BM_Count6x10)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_Count5x12(benchmark::State& state) {
    CountRectangle(state, 12, 5, 4040);
}
BENCHMARK(BM_Count5x12)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
