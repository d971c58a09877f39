// Key-value writes per second: a frame's batch of writes per commit, and the worst case of a commit per
// write.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/store/key_value_store.h"

namespace {

namespace fs = std::filesystem;

class BenchStore {
  public:
    BenchStore() : dir_(fs::temp_directory_path() / ("pentashot-store-bench-" + std::to_string(getpid()))) {
        fs::remove_all(dir_);
        store_ = eng::KeyValueStore::Open(dir_ / "store.sqlite3");
        // The progress record's size: a few dozen keys rewritten over and over.
        for (int i = 0; i < 64; ++i)
            keys_.push_back("progressField" + std::to_string(i));
    }
    ~BenchStore() {
        store_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    eng::KeyValueStore& store() { return *store_; }
    const std::string& key(std::size_t i) const { return keys_[i % keys_.size()]; }

  private:
    fs::path dir_;
    std::unique_ptr<eng::KeyValueStore> store_;
    std::vector<std::string> keys_;
};

void BM_SetIntCommitEvery(benchmark::State& state) {
    BenchStore b;
    const int perCommit = int(state.range(0));
    int value = 0;
    for (auto _ : state) {
        for (int i = 0; i < perCommit; ++i)
            b.store().SetInt(b.key(std::size_t(i)), ++value);  // always a new value: no write is skipped
        b.store().Commit();
    }
    state.SetItemsProcessed(state.iterations() * perCommit);
    state.counters["commits/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
// Wall time: the cost that matters is the file system's, which CPU time misses.
BENCHMARK(BM_SetIntCommitEvery)->ArgName("writes_per_commit")->Arg(60)->Arg(1)->UseRealTime();

void BM_GetInt(benchmark::State& state) {
    BenchStore b;
    for (int i = 0; i < 64; ++i)
        b.store().SetInt(b.key(std::size_t(i)), i);
    b.store().Commit();
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(b.store().GetInt(b.key(i++)));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetInt);

}  // namespace
