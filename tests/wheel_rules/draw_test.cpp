#include <gtest/gtest.h>

#include <deque>
#include <ostream>
#include <vector>

#include "wheel_rules/draw.h"

namespace wheel {
namespace {

TEST(ControlledPick, TakesTheFirstPieceAtOrAboveTheDraw) {
    std::vector<Piece> pieces(4);
    const int thresholds[] = {10, 30, 60, 100};
    for (std::size_t i = 0; i < 4; ++i)
        pieces[i].chance = thresholds[i];
    struct Case {
        int draw, previous, piece;
    };
    for (Case c :
         {Case{25, 0, 1}, Case{0, 3, 0}, Case{10, 3, 0}, Case{11, 0, 1}, Case{60, 0, 2}, Case{99, 0, 3}})
        EXPECT_EQ(ControlledPick(pieces, c.draw, c.previous, true), c.piece) << c.draw;
    for (auto& p : pieces)
        p.chance = 5;
    EXPECT_EQ(ControlledPick(pieces, 25, 2, true), 2);  // none qualifies: the previous choice again
    // A points piece is passed over unless points may be drawn.
    pieces[0].chance = 30;
    pieces[0].category = Category::Money;
    pieces[1].chance = 40;
    EXPECT_EQ(ControlledPick(pieces, 25, 3, false), 1);
    EXPECT_EQ(ControlledPick(pieces, 25, 3, true), 0);
}

// The thresholds 10/30/60/90 with points at 1 and 3, and pieces of chance 0 after them: draws past 90 find
// no piece. The pieces that pay no points are 0, 2, 4, 5, 6, 7.
Table Thresholds(bool controlled) {
    Table t;
    t.controlled = controlled;
    t.pieces = {{Category::Gold, 50, 10}, {Category::Money, 20, 30}, {Category::Gold, 10, 60},
                {Category::Money, 5, 90}, {Category::Life, 1, 0},    {Category::Gold, 1, 0},
                {Category::Gold, 2, 0},   {Category::Gold, 3, 0}};
    return t;
}

struct DrawCase {
    const char* name;
    bool controlled, points;
    int previous;
    std::vector<int> randoms;  // what the random source answers, in order
    std::vector<int> asked;    // the bounds it is asked for, in order
    int piece, pick;
};

void PrintTo(const DrawCase& c, std::ostream* out) {
    *out << c.name;
}

class WheelDraw : public ::testing::TestWithParam<DrawCase> {};

// These pin the draws the game and the server make today: the same answers from the random source must
// land on the same piece, and ask it for the same bounds in the same order.
TEST_P(WheelDraw, LandsOnThePinnedPiece) {
    const DrawCase& c = GetParam();
    std::deque<int> answers(c.randoms.begin(), c.randoms.end());
    std::vector<int> asked;
    auto random = [&](int n) {
        asked.push_back(n);
        if (answers.empty()) {
            ADD_FAILURE() << "the random source was asked once more than expected";
            return 0;
        }
        const int r = answers.front();
        answers.pop_front();
        return r;
    };
    const Spin spin = Draw(Thresholds(c.controlled), random, c.previous, c.points);
    EXPECT_EQ(spin.piece, c.piece);
    EXPECT_EQ(spin.pick, c.pick);
    EXPECT_EQ(asked, c.asked);
}

INSTANTIATE_TEST_SUITE_P(
    Spins, WheelDraw,
    ::testing::Values(
        DrawCase{"UniformWithPoints", false, true, 2, {3}, {8}, 3, 2},
        DrawCase{"UniformWithoutPoints", false, false, 2, {1}, {6}, 2, 2},
        DrawCase{"UniformWithoutPointsLast", false, false, 0, {5}, {6}, 7, 0},
        DrawCase{"ControlledPoints", true, true, 0, {25}, {100}, 1, 1},
        DrawCase{"ControlledPointsAtTheThreshold", true, true, 0, {90}, {100}, 3, 3},
        DrawCase{"ControlledPointsPastEveryThreshold", true, true, 6, {95}, {100}, 6, 6},
        DrawCase{"ControlledPassesOverPoints", true, false, 0, {25}, {100}, 2, 2},
        DrawCase{"ControlledRepeatsThePrevious", true, false, 2, {95}, {100}, 2, 2},
        DrawCase{"ControlledNoPieceAboveTheDraw", true, false, 0, {61}, {100}, 0, 0},
        // The previous piece was a server's points spin: without the server, a uniform draw of the rest.
        DrawCase{"ControlledRepeatedPointsFallsBack", true, false, 3, {95, 4}, {100, 6}, 6, 3}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(WheelDraw, AWheelOfOnlyPointsHasNoPieceWithoutTheServer) {
    Table t = Thresholds(true);
    for (Piece& p : t.pieces)
        p.category = Category::Money;
    int calls = 0;
    const Spin spin = Draw(
        t, [&](int) { return ++calls, 0; }, 4, false);
    EXPECT_EQ(spin.piece, -1);
    EXPECT_EQ(spin.pick, 4);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Draw(
                  t, [](int) { return 50; }, 4, true)
                  .piece,
              2);
}

}  // namespace
}  // namespace wheel
