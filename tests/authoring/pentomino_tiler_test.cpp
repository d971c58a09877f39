/*
 * Checks a pentomino search from three sides: tiling counts for small outlines, a second count
 * that must agree with the first, and the pieces of single tilings. Outlines come from
 * Outline::Rectangle, from literal rows or from ParseOutline, with '#' for a cell to fill and '.'
 * for a gap. TileOutline hands its tilings to a callback, while CountTilings returns a number and
 * takes a thread count.
 */
#include "pentomino_tiler.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "authoring/grid_manager.h"

namespace ps::author {
namespace {

// The callback accepts whatever it is given, and 1 << 30 lies far above the counts expected here,
// so the result is the full number of tilings.
long long Count(const Outline& o) {
    return TileOutline(o, 0, 1 << 30, [](const auto&) { return true; });
}

TEST(PentominoTiler, CountsTheKnownTilingsOfRectangles) {
    // 3 x 20 has two tilings, each counted in its four mirror images.
    EXPECT_EQ(Count(Outline::Rectangle(20, 3)), 8);
    EXPECT_EQ(Count(Outline::Rectangle(3, 20)), 8);
    EXPECT_EQ(Count(Outline::Rectangle(5, 1)), 1) << "the I's mirror images are one placement";
    // Five does not divide 8, so no set of pentominoes can fill the outline. The next outline
    // fails the same way, with 4 + 5 = 9 cells.
    EXPECT_EQ(Count(Outline::Rectangle(4, 2)), 0) << "8 cells";
    EXPECT_EQ(Count(Outline{{"#.###", "#####"}}), 0);
}

// The count that folds the outline's symmetries agrees with the plain search, on one thread and on many,
// for rectangles (four symmetries), a square with a hole (eight) and outlines of fewer than 60 cells.
TEST(PentominoTiler, TheSymmetryFoldedCountAgreesWithThePlainSearch) {
    Outline holed{
        {"########", "########", "########", "###..###", "###..###", "########", "########", "########"}};
    struct Case {
        Outline outline;
        long long expected;
    };
    // The last two outlines have 25 and 30 cells and take their expected value from the plain
    // search instead of a constant.
    for (const Case& c : {Case{Outline::Rectangle(12, 5), 4040}, Case{Outline::Rectangle(15, 4), 1472},
                          Case{Outline::Rectangle(20, 3), 8}, Case{holed, 520},
                          Case{Outline::Rectangle(5, 5), Count(Outline::Rectangle(5, 5))},
                          Case{Outline::Rectangle(10, 3), Count(Outline::Rectangle(10, 3))}}) {
        EXPECT_EQ(CountTilings(c.outline, 1 << 30, 1), c.expected) << c.outline.rows.size();
        EXPECT_EQ(CountTilings(c.outline, 1 << 30, 4), c.expected) << c.outline.rows.size();
    }
    EXPECT_EQ(Count(holed), 520);
    // 4040 tilings exist, so two threads counting together must still stop at exactly 100 and not
    // overshoot.
    EXPECT_EQ(CountTilings(Outline::Rectangle(12, 5), 100, 2), 100) << "the limit holds";
}

TEST(PentominoTiler, EveryTilingCoversEachCellOnceWithDistinctConnectedPieces) {
    Outline shape = ParseOutline("##..##\r\n######\r\n######\r\n##..##\r\n", "shape");
    ASSERT_EQ(shape.cells(), 20);
    int tilings = 0;
    TileOutline(shape, 7, 50, [&](const std::vector<std::string>& rows) -> bool {
        ++tilings;
        // Keyed by letter, so a piece used twice shows up: it would gather 10 cells under one key
        // and leave fewer than the four keys that 20 cells require.
        std::map<char, std::vector<std::pair<int, int>>> pieces;
        for (int y = 0; y < int(rows.size()); ++y)
            for (int x = 0; x < int(rows[y].size()); ++x) {
                char c = rows[y][x];
                EXPECT_EQ(c == '.', shape.rows[y][x] == '.') << y << "," << x;
                if (c != '.') pieces[c].push_back({x, y});
            }
        EXPECT_EQ(pieces.size(), 4u);
        for (auto& [letter, cells] : pieces) {
            EXPECT_GE(GridManager::LetterNumber(letter), 0);
            EXPECT_EQ(cells.size(), 5u) << letter;
            if (cells.size() != 5) continue;
            // Connected: grow from the first cell.
            std::set<std::pair<int, int>> all(cells.begin(), cells.end()), reached{cells[0]};
            std::vector<std::pair<int, int>> todo{cells[0]};
            while (!todo.empty()) {
                auto [x, y] = todo.back();
                todo.pop_back();
                for (auto n : {std::pair{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}})
                    if (all.count(n) && reached.insert(n).second) todo.push_back(n);
            }
            EXPECT_EQ(reached.size(), 5u) << letter;
        }
        return true;
    });
    // The checks above sit in the callback, so without this line a search that found nothing would
    // pass.
    EXPECT_GT(tilings, 0);
}

TEST(PentominoTiler, OutlinesWithRowsOfDifferentWidthsAreRefusedWithTheLine) {
    try {
        ParseOutline("#####\n####\n", "odd.txt");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "odd.txt: line 2: 4 cells, the first row has 5");
    }
    EXPECT_EQ(VariantLine({"FF.", ".FF"}), "FF. .FF");
}

}  // namespace
}  // namespace ps::author
