// Any bytes as a wheel table file: the reader either refuses them with a TableError or gives the wheel's
// eight pieces; and any draw over a table it gives lands on a piece of the wheel (or none), and never on a
// points piece when the server's points are not allowed.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "wheel_rules/draw.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    wheel::Table table;
    try {
        table = wheel::ParseTable(text, "fuzz.json");
    } catch (const wheel::TableError&) {
        return 0;
    }
    if (table.pieces.size() != std::size_t(wheel::kPieceCount)) std::abort();
    // The random answers come from the bytes too, each within its bound.
    std::size_t at = 0;
    auto random = [&](int n) {
        const int r = size == 0 ? 0 : int(data[at++ % size]) % n;
        return r;
    };
    int previous = 0;
    for (int spin = 0; spin < 16; ++spin) {
        const bool points = spin % 2 == 0;
        const wheel::Spin s = wheel::Draw(table, random, previous, points);
        if (s.piece < -1 || s.piece >= wheel::kPieceCount) std::abort();
        if (s.piece >= 0 && !points && table.IsPoints(s.piece)) std::abort();
        if (s.pick < 0 || s.pick >= wheel::kPieceCount) std::abort();
        if (s.piece >= 0) previous = s.piece;
    }
    return 0;
}
