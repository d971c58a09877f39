// Both rank indexes, in process and in a Redis sorted set (a throw-away redis-server), against brute force:
// ties share a position wherever a position is read, and the last of a million players is counted exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include <nlohmann/json.hpp>

#include "server/game/ranking/leaderboard_json.h"
#include "server/game/ranking/rank_index.h"
#include "server_harness.h"

namespace server {
namespace {

long long BruteAbove(const std::map<long long, long long>& scores, long long score) {
    return std::count_if(scores.begin(), scores.end(), [&](const auto& s) { return s.second > score; });
}

class RankIndexTest : public ::testing::TestWithParam<std::string> {
  protected:
    static void SetUpTestSuite() {
        if (servertest::RedisInstance::Available()) redis_ = new servertest::RedisInstance();
    }
    static void TearDownTestSuite() {
        delete redis_;
        redis_ = nullptr;
    }
    // A fresh, empty index of the kind under test.
    std::unique_ptr<RankIndex> MakeIndex() {
        if (GetParam() == "memory") return MakeMemoryRankIndex();
        if (!redis_) return nullptr;
        return MakeRedisRankIndex("redis://127.0.0.1:" + std::to_string(redis_->port()) + "/rank-test-" +
                                  std::to_string(++keys_));
    }
    void SetUp() override {
        index_ = MakeIndex();
        if (!index_) GTEST_SKIP() << "redis-server and redis-cli (package redis-server) are not installed";
    }
    // Every way of reading a position agrees with a count of the strictly higher scores.
    void ExpectMatchesBruteForce(const std::map<long long, long long>& scores) {
        ASSERT_EQ(index_->Size(), static_cast<long long>(scores.size()));
        for (const auto& [account, score] : scores) {
            auto entry = index_->Entry(account);
            ASSERT_TRUE(entry) << account;
            EXPECT_EQ(entry->score, score);
            EXPECT_EQ(entry->position, BruteAbove(scores, score)) << "entry of " << account;
            EXPECT_EQ(index_->CountAbove(score), BruteAbove(scores, score)) << "above " << score;
            for (const auto& e : index_->Around(account, 5))
                EXPECT_EQ(e.position, BruteAbove(scores, e.score)) << "around " << account;
        }
        auto all = index_->Range(0, static_cast<long long>(scores.size()));
        ASSERT_EQ(all.size(), scores.size());
        for (std::size_t i = 0; i < all.size(); ++i) {
            EXPECT_EQ(all[i].score, scores.at(all[i].account));
            EXPECT_EQ(all[i].position, BruteAbove(scores, all[i].score)) << "range at " << i;
            if (i > 0) {
                EXPECT_GE(all[i - 1].score, all[i].score);
            }
        }
        // A window that starts inside a run of ties still gives the run's position.
        for (long long start = 1; start < static_cast<long long>(scores.size()); start += 3)
            for (const auto& e : index_->Range(start, 4))
                EXPECT_EQ(e.position, BruteAbove(scores, e.score)) << "range from " << start;
    }

    inline static servertest::RedisInstance* redis_ = nullptr;
    inline static int keys_ = 0;
    std::unique_ptr<RankIndex> index_;
};

TEST_P(RankIndexTest, TheLastOfAMillionPlayersMatchesABruteForceCount) {
    constexpr long long kPlayers = 1000000;
    std::mt19937_64 random(42);
    std::vector<long long> scores(kPlayers);
    std::vector<std::pair<long long, long long>> rows;
    rows.reserve(kPlayers);
    for (long long i = 0; i < kPlayers; ++i) {
        scores[i] = static_cast<long long>(random() % 200000);  // many ties
        rows.emplace_back(i + 1, scores[i]);
    }
    index_->Load(rows);
    ASSERT_EQ(index_->Size(), kPlayers);
    auto above = [&](long long score) {
        return std::count_if(scores.begin(), scores.end(), [&](long long s) { return s > score; });
    };
    long long lastAccount = 1 + (std::min_element(scores.begin(), scores.end()) - scores.begin());
    auto last = index_->Entry(lastAccount);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->position, above(last->score));
    for (int probe = 0; probe < 10; ++probe) {
        long long account = 1 + static_cast<long long>(random() % kPlayers);
        EXPECT_EQ(index_->Entry(account)->position, above(scores[account - 1])) << account;
    }
    std::vector<long long> sorted = scores;
    std::sort(sorted.rbegin(), sorted.rend());
    auto top = index_->Range(0, 10);
    ASSERT_EQ(top.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(top[i].score, sorted[i]);
        EXPECT_EQ(top[i].position, above(sorted[i]));
    }
}

// Small boards full of ties, changed by Set, Raise and Remove, read every way after each change.
TEST_P(RankIndexTest, TiesShareAPositionThroughEveryChange) {
    std::mt19937_64 random(7);
    std::map<long long, long long> scores;
    for (long long account = 1; account <= 24; ++account) {
        scores[account] = static_cast<long long>(random() % 5);
        index_->Set(account, scores[account]);
    }
    ExpectMatchesBruteForce(scores);

    index_->Set(3, 40);  // replaces, not adds
    scores[3] = 40;
    index_->Raise(4, scores[4] + 2);
    scores[4] += 2;
    index_->Raise(5, scores[5] - 1);  // never lowers
    index_->Remove(6);
    scores.erase(6);
    index_->Set(7, 40);  // ties the leader
    scores[7] = 40;
    ExpectMatchesBruteForce(scores);
    EXPECT_FALSE(index_->Entry(6));
    EXPECT_FALSE(index_->Entry(99));
    EXPECT_TRUE(index_->Range(static_cast<long long>(scores.size()), 10).empty());
}

TEST_P(RankIndexTest, TheWindowAroundAPlayerStaysFullAtTheBoardsEnds) {
    for (long long account = 1; account <= 6; ++account)
        index_->Set(account, 10 * account);
    auto last = index_->Around(1, 3);  // the lowest: the window slides up to stay full
    ASSERT_EQ(last.size(), 3u);
    EXPECT_EQ(last.back().account, 1);
    auto first = index_->Around(6, 3);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first.front().account, 6);
    auto mid = index_->Around(3, 3);
    ASSERT_EQ(mid.size(), 3u);
    EXPECT_EQ(mid[1].account, 3);
    EXPECT_TRUE(index_->Around(99, 3).empty());
}

// Windows are read by a script Redis keeps by digest; a Redis that restarted has forgotten it, and the
// next read loads it again instead of failing.
TEST(RedisRankIndexTest, AWindowIsReadAfterRedisForgotItsScripts) {
    if (!servertest::RedisInstance::Available()) GTEST_SKIP() << "redis-server is not installed";
    servertest::RedisInstance redis;
    auto index = MakeRedisRankIndex("redis://127.0.0.1:" + std::to_string(redis.port()) + "/scripts");
    for (long long account = 1; account <= 6; ++account)
        index->Set(account, 10 * account);
    ASSERT_EQ(index->Around(3, 3).size(), 3u);
    ASSERT_EQ(index->Range(2, 2).size(), 2u);
    redis.Stop();
    redis.Start();
    try {
        index->Ping();
    } catch (const std::exception&) {  // the pooled connection died with the old Redis
    }
    index->Load({{1, 10}, {2, 20}, {3, 30}});
    auto around = index->Around(2, 3);
    ASSERT_EQ(around.size(), 3u);
    EXPECT_EQ(around[1].account, 2);
    EXPECT_EQ(around[1].position, 1);
    auto range = index->Range(1, 2);
    ASSERT_EQ(range.size(), 2u);
    EXPECT_EQ(range[0].position, 1);
    EXPECT_EQ(range[1].position, 2);
}

INSTANTIATE_TEST_SUITE_P(Indexes, RankIndexTest, ::testing::Values("memory", "redis"),
                         [](const ::testing::TestParamInfo<std::string>& kind) { return kind.param; });

// The leaderboard's hand-written reply is the bytes the JSON library would write, whatever a name holds.
TEST(LeaderboardJsonTest, IsWhatTheJsonLibraryWouldWrite) {
    const std::vector<std::string> names = {"Marble King",
                                            "",
                                            "quote\" back\\slash",
                                            "tab\tnew\nline\r",
                                            std::string("nul\0bell\x07"
                                                        "esc\x1b",
                                                        13),
                                            "Zo\xC3\xAB \xE6\x88\x98",
                                            "\x7f"};
    for (std::size_t count : {std::size_t{0}, std::size_t{1}, names.size()}) {
        std::vector<RankedEntry> entries;
        nlohmann::json list = nlohmann::json::array();
        for (std::size_t i = 0; i < count; ++i) {
            RankedEntry e{static_cast<long long>(i) + 1, 1000000000LL - static_cast<long long>(i) * 7,
                          static_cast<long long>(i)};
            entries.push_back(e);
            list.push_back({{"Position", e.position},
                            {"DisplayName", names[i]},
                            {"StatValue", e.score},
                            {"PlayerId", e.account}});
        }
        nlohmann::json expected = {{"success", true}, {"statistic", "PlayerScore"}, {"entries", list}};
        EXPECT_EQ(LeaderboardJson(entries, "PlayerScore",
                                  [&](long long account) { return std::string_view(names[account - 1]); }),
                  expected.dump())
            << count << " entries";
    }
}

}  // namespace
}  // namespace server
