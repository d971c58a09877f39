// Any level tables built from the bytes: the check and the lookups never overflow or read past a table
// (the sanitizers stop on either), and tables the check calls sound resolve every level consistently:
// level n + 1 starts right after the waves of level n, with at least one wave, a brick range and moves.
// Every level that resolves to nothing has its reason.
#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <cstdint>
#include <cstdlib>

#include "rules/level_tables.h"

namespace {

// Level numbers are drawn mostly small, sometimes from the whole int range, so that both sound tables
// and the edges turn up.
int Level(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 3)) {
        case 0:
            return in.ConsumeIntegral<int>();
        case 1:
            return INT_MAX - in.ConsumeIntegralInRange(0, 300);
        default:
            return in.ConsumeIntegralInRange(-2, 300);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    std::vector<ps::SubLevelCountDB> waves(in.ConsumeIntegralInRange(0, 6));
    for (auto& b : waves)
        b = {Level(in), Level(in),
             in.ConsumeBool() ? in.ConsumeIntegral<int>() : in.ConsumeIntegralInRange(-1, 20)};
    std::vector<ps::LevelDataBase> bricks(in.ConsumeIntegralInRange(0, 6));
    for (auto& b : bricks)
        b = {Level(in), Level(in), in.ConsumeIntegral<int>(), in.ConsumeIntegral<int>()};
    ps::MovesDB moves;
    moves.moves.resize(in.ConsumeIntegralInRange(0, 400));
    for (int& m : moves.moves)
        m = in.ConsumeIntegralInRange(-1, 50);
    const ps::LevelTablesView tables{bricks, waves, moves};

    bool sound = ps::CheckLevelTables(tables).empty();
    int last = ps::LastTableLevel(waves);
    ps::WavesThrough(Level(in), waves);

    for (int probe = 0; probe < 8 && in.remaining_bytes() > 0; ++probe) {
        int level = Level(in);
        std::optional<ps::LevelParameters> p = ps::ResolveLevel(level, tables);
        // A level that cannot be opened is always explained, one that can never is.
        if (ps::WhyNoLevel(level, tables).empty() != p.has_value()) std::abort();
        if (!sound || !p) continue;
        if (p->subLevelCount < 1 || p->firstWave < 1 || !p->moves || !p->minBlockNum) std::abort();
        if (p->tableLevel < 1 || p->tableLevel > last) std::abort();
        if (p->tableLevel < last) {
            std::optional<ps::LevelParameters> next = ps::ResolveLevel(p->tableLevel + 1, tables);
            if (next && (long long)next->firstWave != (long long)p->firstWave + p->subLevelCount)
                std::abort();
        }
    }
    return 0;
}
