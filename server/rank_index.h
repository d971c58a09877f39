// Scores of one statistic ordered for rank queries. Ties rank equal: a player's position is the number
// of players with a strictly higher score.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace server {

struct RankedEntry {
    long long account = 0;
    long long score = 0;
    long long position = 0;  // zero-based
};

class RankIndex {
  public:
    virtual ~RankIndex() = default;
    // Sets (or replaces) the account's score.
    virtual void Set(long long account, long long score) = 0;
    // Takes the account off the board (an operator removed its score).
    virtual void Remove(long long account) = 0;
    virtual std::optional<long long> ScoreOf(long long account) const = 0;
    virtual long long CountAbove(long long score) const = 0;
    virtual std::optional<RankedEntry> Entry(long long account) const = 0;
    // Entries from order `start` (ties broken by account id), at most `count`.
    virtual std::vector<RankedEntry> Range(long long start, long long count) const = 0;
    // Up to `count` entries with the account's in the middle (or as near as the board's ends allow).
    virtual std::vector<RankedEntry> Around(long long account, long long count) const = 0;
    virtual long long Size() const = 0;
    // Replaces nothing: adds many scores at start.
    virtual void Load(const std::vector<std::pair<long long, long long>>& accountScores) {
        for (const auto& [account, score] : accountScores)
            Set(account, score);
    }
};

// An order-statistic tree in this process: every query is logarithmic.
std::unique_ptr<RankIndex> MakeMemoryRankIndex();
// A Redis sorted set shared by several server processes: "redis://host:port[/key]".
std::unique_ptr<RankIndex> MakeRedisRankIndex(const std::string& url);

}  // namespace server
