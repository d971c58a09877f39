/*
 * Keeps the ranking in one Redis sorted set, with account ids as members, so that several server
 * processes share a board. The public methods take the mutex and then call private helpers that
 * expect it to be held, because all threads use one connection. Commands pass through a single
 * function that reconnects after a lost connection and turns error replies into exceptions.
 * Positions come from counting strictly higher scores, so ties share one.
 */
#include <hiredis/hiredis.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <string>

#include "server/rank_index.h"

namespace server {
namespace {

// Freeing a reply also frees its nested elements, so pointers into it must not outlive the Reply.
struct ReplyDeleter {
    void operator()(redisReply* r) const { freeReplyObject(r); }
};
using Reply = std::unique_ptr<redisReply, ReplyDeleter>;

class RedisRankIndex : public RankIndex {
  public:
    explicit RedisRankIndex(const std::string& url) {
        // redis://host:port[/key]
        std::string rest = url.substr(std::string("redis://").size());
        auto slash = rest.find('/');
        if (slash != std::string::npos) {
            key_ = rest.substr(slash + 1);
            rest = rest.substr(0, slash);
        }
        auto colon = rest.rfind(':');
        host_ = colon == std::string::npos ? rest : rest.substr(0, colon);
        port_ = colon == std::string::npos ? 6379 : std::stoi(rest.substr(colon + 1));
        if (key_.empty()) key_ = "pentashot:PlayerScore";
        Connect();
    }
    ~RedisRankIndex() override {
        if (context_) redisFree(context_);
    }

    void Set(long long account, long long score) override {
        std::lock_guard lock(mutex_);
        // Without GT this replaces the score even with a lower one, unlike Load.
        Command({"ZADD", key_, std::to_string(score), std::to_string(account)});
    }

    void Load(const std::vector<std::pair<long long, long long>>& accountScores) override {
        std::lock_guard lock(mutex_);
        // Scores only rise, so GT makes a reload by one server harmless to the others' newer writes.
        constexpr std::size_t kBatch = 1000;
        // Batches bound the size of one command: 2500 scores go out as 1000, 1000 and 500. An
        // empty list sends nothing, which matters because ZADD without a pair is an error.
        for (std::size_t i = 0; i < accountScores.size(); i += kBatch) {
            std::size_t end = std::min(accountScores.size(), i + kBatch);
            std::vector<std::string> args = {"ZADD", key_, "GT"};
            for (std::size_t j = i; j < end; ++j) {
                // ZADD wants the score before the member, the reverse of the pair's order.
                args.push_back(std::to_string(accountScores[j].second));
                args.push_back(std::to_string(accountScores[j].first));
            }
            Command(args);
        }
    }

    std::optional<long long> ScoreOf(long long account) const override {
        std::lock_guard lock(mutex_);
        return Score(account);
    }

    long long CountAbove(long long score) const override {
        std::lock_guard lock(mutex_);
        return Above(score);
    }

    std::optional<RankedEntry> Entry(long long account) const override {
        std::lock_guard lock(mutex_);
        auto score = Score(account);
        if (!score) return std::nullopt;
        return RankedEntry{account, *score, Above(*score)};
    }

    std::vector<RankedEntry> Range(long long start, long long count) const override {
        std::lock_guard lock(mutex_);
        return RangeLocked(start, count);
    }

    std::vector<RankedEntry> Around(long long account, long long count) const override {
        std::lock_guard lock(mutex_);
        Reply rank = Command({"ZREVRANK", key_, std::to_string(account)});
        // An account that is not on the board gets a nil reply, not an integer.
        if (rank->type != REDIS_REPLY_INTEGER || count <= 0) return {};
        long long size = Command({"ZCARD", key_})->integer;
        // Centres the window, then pulls it back inside the board. With 10 entries and a count of
        // 5, rank 9 gives min(7, 5) = 5, so entries 5 to 9 are shown; rank 0 gives -2, raised to
        // 0.
        long long start = std::max(0LL, std::min(rank->integer - (count - 1) / 2, size - count));
        return RangeLocked(start, count);
    }

    long long Size() const override {
        std::lock_guard lock(mutex_);
        return Command({"ZCARD", key_})->integer;
    }

  private:
    void Connect() {
        // A hiredis context cannot be used again after an error, so a reconnect replaces it.
        if (context_) redisFree(context_);
        timeval timeout{2, 0};
        context_ = redisConnectWithTimeout(host_.c_str(), port_, timeout);
        if (!context_ || context_->err) {
            std::string message = context_ ? context_->errstr : "out of memory";
            throw std::runtime_error("cannot reach Redis at " + host_ + ":" + std::to_string(port_) + ": " +
                                     message);
        }
    }

    Reply Command(const std::vector<std::string>& args) const {
        std::vector<const char*> argv;
        std::vector<std::size_t> lengths;
        for (const auto& a : args) {
            argv.push_back(a.data());
            lengths.push_back(a.size());
        }
        // A null reply means the connection failed, perhaps after Redis ran the command. Sending
        // it again is harmless only because the commands used here are reads or a ZADD that gives
        // the same result twice; a new command must keep to that.
        for (int attempt = 0; attempt < 2; ++attempt) {
            auto* raw = static_cast<redisReply*>(
                redisCommandArgv(context_, static_cast<int>(argv.size()), argv.data(), lengths.data()));
            if (raw) {
                Reply reply(raw);
                // Redis answered, so the connection works and a retry would not help.
                if (reply->type == REDIS_REPLY_ERROR)
                    throw std::runtime_error("Redis: " + std::string(reply->str));
                return reply;
            }
            const_cast<RedisRankIndex*>(this)->Connect();
        }
        throw std::runtime_error("Redis is unreachable");
    }

    std::optional<long long> Score(long long account) const {
        Reply reply = Command({"ZSCORE", key_, std::to_string(account)});
        // Nil means the account has no score. Redis holds scores as doubles, so whole numbers are
        // exact only up to 2^53.
        if (reply->type != REDIS_REPLY_STRING) return std::nullopt;
        return std::stoll(reply->str);
    }

    long long Above(long long score) const {
        // The "(" excludes the score itself. On a board of 50, 40, 40, 30 both 40s get 1 and the
        // 30 gets 3.
        return Command({"ZCOUNT", key_, "(" + std::to_string(score), "+inf"})->integer;
    }

    std::vector<RankedEntry> RangeLocked(long long start, long long count) const {
        std::vector<RankedEntry> out;
        if (start < 0 || count <= 0) return out;
        // The end index of ZREVRANGE is inclusive, hence the -1: start 10 with count 5 asks for 10
        // to 14. The reply is a flat list of member, score, member, score.
        Reply reply = Command(
            {"ZREVRANGE", key_, std::to_string(start), std::to_string(start + count - 1), "WITHSCORES"});
        for (std::size_t i = 0; i + 1 < reply->elements; i += 2) {
            long long account = std::stoll(reply->element[i]->str);
            long long score = std::stoll(reply->element[i + 1]->str);
            // Equal scores are adjacent, so each distinct score costs one count. The first entry
            // must be counted too, since its tie may begin before the window: on 50, 40, 40, 30 a
            // start of 2 yields position 1.
            long long position =
                (!out.empty() && out.back().score == score) ? out.back().position : Above(score);
            out.push_back({account, score, position});
        }
        return out;
    }

    std::string host_;
    int port_ = 6379;
    std::string key_;
    mutable std::mutex mutex_;
    redisContext* context_ = nullptr;
};

}  // namespace

// The constructor connects at once, so an unreachable Redis throws from here and not at the first
// query.
std::unique_ptr<RankIndex> MakeRedisRankIndex(const std::string& url) {
    if (url.rfind("redis://", 0) != 0)
        throw std::runtime_error("--rank-index must be redis://host:port: " + url);
    return std::make_unique<RedisRankIndex>(url);
}

}  // namespace server
