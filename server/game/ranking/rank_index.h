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
    // Sets the score unless the account has a higher one: writes from several servers arriving in any
    // order leave the highest.
    virtual void Raise(long long account, long long score) {
        auto current = ScoreOf(account);
        if (!current || *current < score) Set(account, score);
    }
    virtual std::optional<long long> ScoreOf(long long account) const = 0;
    virtual long long CountAbove(long long score) const = 0;
    virtual std::optional<RankedEntry> Entry(long long account) const = 0;
    // Entries from order `start` (ties broken by account id), at most `count`.
    virtual std::vector<RankedEntry> Range(long long start, long long count) const = 0;
    // Up to `count` entries with the account's in the middle (or as near as the board's ends allow).
    virtual std::vector<RankedEntry> Around(long long account, long long count) const = 0;
    virtual long long Size() const = 0;
    // Raises many scores at once (at start, and when a shared index is rebuilt).
    virtual void Load(const std::vector<std::pair<long long, long long>>& accountScores) {
        for (const auto& [account, score] : accountScores)
            Raise(account, score);
    }
    // True for an index several servers share; each server keeps an unshared one itself.
    virtual bool shared() const { return false; }
    // Whether a shared index lost what it held (restarted empty) since MarkBuilt. Throws when it does
    // not answer.
    virtual bool Lost() const { return false; }
    virtual void MarkBuilt() {}
    // Throws when the index does not answer.
    virtual void Ping() const {}
};

// An order-statistic tree in this process: every query is logarithmic.
std::unique_ptr<RankIndex> MakeMemoryRankIndex();
// A Redis sorted set shared by several server processes: "redis://host:port[/key]".
std::unique_ptr<RankIndex> MakeRedisRankIndex(const std::string& url);

}  // namespace server
