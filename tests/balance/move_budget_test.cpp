#include "move_budget.h"

#include <gtest/gtest.h>

namespace ps::author {
namespace {

TEST(MoveBudget, TheLeastBudgetWhoseShareOfWinsReachesTheTarget) {
    struct Case {
        std::vector<int> wins;
        int plays;
        float target;
        int moves, within;
        bool reachable;
    };
    for (const Case& c : {
             Case{{30, 10, 20, 40}, 4, 0.5f, 20, 2, true},  // two of four within 20
             Case{{30, 10, 20, 40}, 4, 0.75f, 30, 3, true}, Case{{30, 10, 20, 40}, 4, 1.f, 40, 4, true},
             Case{{12, 12, 12}, 10, 0.3f, 12, 3, true},  // 3 of 10 exactly: no rounding up
             Case{{12, 15}, 10, 0.5f, 15, 2, false},     // too few wins: all of them, flagged
             Case{{7}, 10, 0.f, 7, 1, true},             // a target of 0 still asks for one win
             Case{{}, 10, 0.4f, 33, 0, false},           // nothing won: the budget stays
         }) {
        MoveBudget b = TunedBudget(c.wins, c.plays, c.target, 33);
        EXPECT_EQ(b.moves, c.moves) << c.target;
        EXPECT_EQ(b.winsWithin, c.within) << c.target;
        EXPECT_EQ(b.reachable, c.reachable) << c.target;
    }
}

TEST(MoveBudget, TheTablesKeepEverythingButTheirMovesList) {
    std::string tables =
        "{\"LevelData\": {\"levelDB\": [{\"minGrenades\": 5}],\n  \"movesDB\": {\"moves\": [\n 19, 20,\n "
        "21]}}}";
    EXPECT_EQ(
        WithMoves(tables, {7, 8, 9}, "T.json"),
        "{\"LevelData\": {\"levelDB\": [{\"minGrenades\": 5}],\n  \"movesDB\": {\"moves\": [7, 8, 9]}}}");
    try {
        WithMoves("{\"LevelData\": {}}", {1}, "T.json");
        ADD_FAILURE() << "no moves list";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "T.json: /LevelData/movesDB/moves: missing");
    }
}

}  // namespace
}  // namespace ps::author
