/*
 * Holds each score in two structures: a hash map from account to score, and a tree of (-score,
 * account) keys that can count the keys before a given one. A write must change both, and it needs
 * the map's old score to find the tree key it replaces. Reads by account start in the map and turn
 * the score into a position through the tree. There is no lock here, so callers that share an
 * index between threads must serialize their access.
 */
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include <algorithm>
#include <climits>
#include <unordered_map>
#include <utility>

#include "server/game/ranking/rank_index.h"

namespace server {
namespace {

// Key: (-score, account), so order 0 is the highest score and ties go by account id.
using Key = std::pair<long long, long long>;
using Tree = __gnu_pbds::tree<Key, __gnu_pbds::null_type, std::less<Key>, __gnu_pbds::rb_tree_tag,
                              __gnu_pbds::tree_order_statistics_node_update>;

class MemoryRankIndex : public RankIndex {
  public:
    // Replaces the score even with a lower one; Raise is the call that keeps the highest.
    void Set(long long account, long long score) override {
        auto [it, inserted] = scores_.try_emplace(account, score);
        if (!inserted) {
            if (it->second == score) return;
            // The old key must go while the map still holds the old score, or the account would
            // stand in the tree twice.
            tree_.erase(Key{-it->second, account});
            it->second = score;
        }
        tree_.insert(Key{-score, account});
    }

    void Remove(long long account) override {
        auto it = scores_.find(account);
        if (it == scores_.end()) return;
        tree_.erase(Key{-it->second, account});
        scores_.erase(it);
    }

    std::optional<long long> ScoreOf(long long account) const override {
        auto it = scores_.find(account);
        if (it == scores_.end()) return std::nullopt;
        return it->second;
    }

    // LLONG_MIN sorts before the accounts that share this score, so ties are not counted. With
    // scores 50, 40 and 40, CountAbove(40) is 1.
    long long CountAbove(long long score) const override {
        return static_cast<long long>(tree_.order_of_key(Key{-score, LLONG_MIN}));
    }

    std::optional<RankedEntry> Entry(long long account) const override {
        auto score = ScoreOf(account);
        if (!score) return std::nullopt;
        return RankedEntry{account, *score, CountAbove(*score)};
    }

    std::vector<RankedEntry> Range(long long start, long long count) const override {
        std::vector<RankedEntry> out;
        if (start < 0 || count <= 0 || start >= Size()) return out;
        auto it = tree_.find_by_order(static_cast<std::size_t>(start));
        long long previousScore = 0, previousPosition = 0;
        // Scores 50, 40, 40, 30 get positions 0, 1, 1, 3. A range that starts inside a tie, at
        // order 2, still asks the tree for its first entry and gets 1.
        for (long long order = start; it != tree_.end() && order < start + count; ++it, ++order) {
            long long score = -it->first;
            // Within a run of equal scores the position repeats; only the first needs a tree query.
            long long position =
                (order > start && score == previousScore) ? previousPosition : CountAbove(score);
            out.push_back({it->second, score, position});
            previousScore = score;
            previousPosition = position;
        }
        return out;
    }

    std::vector<RankedEntry> Around(long long account, long long count) const override {
        auto score = ScoreOf(account);
        if (!score || count <= 0) return {};
        // This is the account's own place, ties split by account id, and not its shared position;
        // otherwise the window could miss it in a long tie.
        long long order = static_cast<long long>(tree_.order_of_key(Key{-*score, account}));
        // With 10 accounts and a count of 5, order 9 starts at min(9 - 2, 10 - 5) = 5 and order 1
        // starts at 0. A count larger than the board also starts at 0.
        long long start = std::max(0LL, std::min(order - (count - 1) / 2, Size() - count));
        return Range(start, count);
    }

    long long Size() const override { return static_cast<long long>(tree_.size()); }

  private:
    Tree tree_;
    std::unordered_map<long long, long long> scores_;
};

}  // namespace

std::unique_ptr<RankIndex> MakeMemoryRankIndex() {
    return std::make_unique<MemoryRankIndex>();
}

}  // namespace server
