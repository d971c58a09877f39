// The order-statistic index against brute force: ties share a position, the last of a million
// players is counted exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "server/game/ranking/rank_index.h"

namespace server {
namespace {

long long BruteAbove(const std::vector<long long>& scores, long long score) {
    return std::count_if(scores.begin(), scores.end(), [&](long long s) { return s > score; });
}

TEST(RankIndexTest, TheLastOfAMillionPlayersMatchesABruteForceCount) {
    constexpr long long kPlayers = 1000000;
    std::mt19937_64 random(42);
    std::vector<long long> scores(kPlayers);
    std::vector<std::pair<long long, long long>> rows;
    rows.reserve(kPlayers);
    for (long long i = 0; i < kPlayers; ++i) {
        scores[i] = static_cast<long long>(random() % 200000);  // many ties
        rows.emplace_back(i + 1, scores[i]);
    }
    auto index = MakeMemoryRankIndex();
    index->Load(rows);
    ASSERT_EQ(index->Size(), kPlayers);
    long long lastAccount = 1 + (std::min_element(scores.begin(), scores.end()) - scores.begin());
    auto last = index->Entry(lastAccount);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->position, BruteAbove(scores, last->score));
    for (int probe = 0; probe < 10; ++probe) {
        long long account = 1 + static_cast<long long>(random() % kPlayers);
        EXPECT_EQ(index->Entry(account)->position, BruteAbove(scores, scores[account - 1])) << account;
    }
    std::vector<long long> sorted = scores;
    std::sort(sorted.rbegin(), sorted.rend());
    auto top = index->Range(0, 10);
    ASSERT_EQ(top.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(top[i].score, sorted[i]);
        EXPECT_EQ(top[i].position, BruteAbove(scores, sorted[i]));
    }
}

TEST(RankIndexTest, ChangedScoresMoveAndTiesShareAPosition) {
    auto index = MakeMemoryRankIndex();
    index->Set(1, 10);
    index->Set(2, 30);
    index->Set(3, 20);
    index->Set(4, 30);
    EXPECT_EQ(index->Entry(2)->position, 0);
    EXPECT_EQ(index->Entry(4)->position, 0);
    EXPECT_EQ(index->Entry(3)->position, 2);
    index->Set(1, 40);  // replaces, not adds
    EXPECT_EQ(index->Size(), 4);
    EXPECT_EQ(index->Entry(1)->position, 0);
    EXPECT_EQ(index->Entry(2)->position, 1);
    EXPECT_FALSE(index->Entry(99));

    auto around = index->Around(3, 3);  // 3 is last: the window slides up to stay full
    ASSERT_EQ(around.size(), 3u);
    EXPECT_EQ(around.back().account, 3);
    auto mid = index->Around(2, 3);
    ASSERT_EQ(mid.size(), 3u);
    EXPECT_EQ(mid[0].account, 1);
    EXPECT_TRUE(index->Range(4, 10).empty());
    EXPECT_EQ(index->Range(1, 2).size(), 2u);
    EXPECT_EQ(index->CountAbove(0), 4);
}

}  // namespace
}  // namespace server
