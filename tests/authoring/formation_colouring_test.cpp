#include "authoring/formation_colouring.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "platform/core/random.h"
#include "platform/core/world.h"

namespace ps {
namespace {

struct CoverCase {
    const char* what;
    LayoutVariant rows;
    std::vector<int> specials;
    int cover;
};

TEST(CoverDepth, CountsWhatOtherColoursAndSpecialsPutBetweenABrickAndTheShooter) {
    // Under the cycle from colour 0, letters take colours in reading order of first appearance.
    const CoverCase cases[] = {
        {"nothing below", {"FI"}, {}, 0},
        {"another colour right below", {"F", "I"}, {}, 1},
        {"the same colour below", {"F", "F"}, {}, 0},
        {"a gap between", {"F", ".", "I"}, {}, 1},
        {"two layers", {"F", "I", "L"}, {}, 3},  // F under I and L, I under L
        {"a fifth letter shares the first colour", {"...F", "ILNP"}, {}, 0},
        {"a special brick below", {"F", "."}, {1}, 1},
        {"a special brick replaces a covered one", {"F", "I"}, {0}, 0},
        {"short rows are padded", {"FI", "L"}, {}, 1},
    };
    for (const CoverCase& c : cases)
        EXPECT_EQ(CoverDepth(c.rows, CycleColouring(c.rows, 0), c.specials), c.cover) << c.what;
}

TEST(CoverColouring, BringsAFormationOfManyLettersNearTheTarget) {
    eng::World world;  // the engine's random source
    // Eight letters in two columns of four, two of each colour: a column covers six cells less one for
    // each colour it holds twice, so the cover runs from 8 (the cycle's) to 12 (no colour twice in a
    // column). Both ends are met on every seed, with the cycle's counts.
    LayoutVariant column = {"FI", "LN", "PT", "UV"};
    const int cycleCover = CoverDepth(column, CycleColouring(column, 0), {});
    ASSERT_EQ(cycleCover, 8);
    for (int target : {cycleCover, cycleCover + 4})
        for (std::uint64_t seed = 1; seed <= 10; ++seed) {
            eng::Random::InitState(seed);
            LetterColours colours = CoverColouring(column, {}, target);
            EXPECT_LE(std::abs(CoverDepth(column, colours, {}) - target), CoverTolerance(target))
                << "target " << target << ", seed " << seed;
            std::multiset<int> used;
            for (int colour : colours)
                if (colour >= 0) used.insert(colour);
            for (int colour = 0; colour < 4; ++colour)
                EXPECT_EQ(used.count(colour), 2u) << "the cycle's counts, target " << target;
        }
}

TEST(Mirrored, KeepsTheCoverAndPadsShortRows) {
    LayoutVariant rows = {"FFI.", "L", "NNNN"};
    LayoutVariant mirrored = Mirrored(rows);
    EXPECT_EQ(mirrored, (LayoutVariant{".IFF", "...L", "NNNN"}));
    EXPECT_EQ(CoverDepth(mirrored, CycleColouring(mirrored, 0), {}),
              CoverDepth(rows, CycleColouring(rows, 0), {}));
}

TEST(VariantsNearCover, KeepsThoseNearTheTargetOrElseTheNearest) {
    std::vector<LayoutVariant> variants = {{"F", "I", "L"}, {"FIL"}, {"F", "I"}};  // covers 3, 0, 1
    EXPECT_EQ(VariantsNearCover(variants, 0), (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(VariantsNearCover(variants, 3), (std::vector<std::size_t>{0}));
    EXPECT_EQ(VariantsNearCover({{"F", "I", "L"}}, 20), (std::vector<std::size_t>{0}));
    EXPECT_EQ(TypicalCoverDepth(variants), 1);
}

}  // namespace
}  // namespace ps
