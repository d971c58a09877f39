// An operator's removal of a score, on both boards: the one in process and the Redis sorted set that
// several servers share.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "server/game/ranking/rank_index.h"
#include "server_harness.h"

namespace {

struct Board {
    const char* name;
    std::function<std::unique_ptr<server::RankIndex>()> make;
};

// GoogleTest prints a parameter through this, found by the namespace of its type; without it,
// failures would show the raw bytes of the struct.
void PrintTo(const Board& board, std::ostream* out) {
    *out << board.name;
}

class RankIndexRemove : public ::testing::TestWithParam<Board> {
  public:
    // Shared by the suite and started by the first Redis board that needs it, so a run without
    // Redis starts none.
    static std::unique_ptr<servertest::RedisInstance> redis;
};
std::unique_ptr<servertest::RedisInstance> RankIndexRemove::redis;

TEST_P(RankIndexRemove, TakesTheAccountOffTheBoardAndRanksTheRestAsIfItNeverPlayed) {
    auto index = GetParam().make();
    // The Redis maker returns null when no server is available.
    if (!index) GTEST_SKIP() << "redis-server is not installed";
    index->Set(1, 500);
    index->Set(2, 900);
    index->Set(3, 100);
    index->Remove(2);
    index->Remove(42);  // never on the board
    EXPECT_EQ(index->Size(), 2);
    EXPECT_FALSE(index->ScoreOf(2));
    EXPECT_FALSE(index->Entry(2));
    ASSERT_TRUE(index->Entry(1));
    EXPECT_EQ(index->Entry(1)->position, 0);
    // Strictly above: of the remaining 500 and 100 only the 500 counts, so the account with 100
    // stands second.
    EXPECT_EQ(index->CountAbove(100), 1);
    ASSERT_EQ(index->Range(0, 10).size(), 2u);
    EXPECT_EQ(index->Range(0, 10)[1].account, 3);
    index->Set(2, 50);  // a later score puts it back
    ASSERT_TRUE(index->Entry(2));
    // The scores are now 500, 100 and 50, and positions count from 0, so 50 is at 2.
    EXPECT_EQ(index->Entry(2)->position, 2);
}

// Gives each Redis board a path of its own (/remove1, /remove2) on the shared server, so that it
// does not meet the entries an earlier board left.
int boards = 0;

INSTANTIATE_TEST_SUITE_P(
    Boards, RankIndexRemove,
    ::testing::Values(Board{"InProcess", [] { return server::MakeMemoryRankIndex(); }},
                      Board{"Redis",
                            []() -> std::unique_ptr<server::RankIndex> {
                                if (!servertest::RedisInstance::Available()) return nullptr;
                                if (!RankIndexRemove::redis)
                                    RankIndexRemove::redis = std::make_unique<servertest::RedisInstance>();
                                return server::MakeRedisRankIndex(
                                    "redis://127.0.0.1:" + std::to_string(RankIndexRemove::redis->port()) +
                                    "/remove" + std::to_string(++boards));
                            }}),
    [](const ::testing::TestParamInfo<Board>& board) { return std::string(board.param.name); });

}  // namespace
