#include <hiredis/hiredis.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <string>

#include "server/game/ranking/rank_index.h"

namespace server {
namespace {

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
        builtKey_ = key_ + ":built";
    }
    ~RedisRankIndex() override {
        for (redisContext* c : idle_)
            redisFree(c);
    }

    void Set(long long account, long long score) override {
        Lease c(*this);
        Command(c, {"ZADD", key_, std::to_string(score), std::to_string(account)});
    }

    void Remove(long long account) override {
        Lease c(*this);
        Command(c, {"ZREM", key_, std::to_string(account)});
    }

    void Raise(long long account, long long score) override {
        Lease c(*this);
        Command(c, {"ZADD", key_, "GT", std::to_string(score), std::to_string(account)});
    }

    bool shared() const override { return true; }

    // A marker beside the set: Redis restarted without its data when the marker is gone.
    bool Lost() const override {
        Lease c(*this);
        return Command(c, {"EXISTS", builtKey_})->integer == 0;
    }

    void MarkBuilt() override {
        Lease c(*this);
        Command(c, {"SET", builtKey_, "1"});
    }

    void Ping() const override {
        Lease c(*this);
        Command(c, {"PING"});
    }

    void Load(const std::vector<std::pair<long long, long long>>& accountScores) override {
        Lease c(*this);
        // Scores only rise, so GT makes a reload by one server harmless to the others' newer writes.
        constexpr std::size_t kBatch = 1000;
        for (std::size_t i = 0; i < accountScores.size(); i += kBatch) {
            std::size_t end = std::min(accountScores.size(), i + kBatch);
            std::vector<std::string> args = {"ZADD", key_, "GT"};
            for (std::size_t j = i; j < end; ++j) {
                args.push_back(std::to_string(accountScores[j].second));
                args.push_back(std::to_string(accountScores[j].first));
            }
            Command(c, args);
        }
    }

    std::optional<long long> ScoreOf(long long account) const override {
        Lease c(*this);
        return Score(c, account);
    }

    long long CountAbove(long long score) const override {
        Lease c(*this);
        return Above(c, score);
    }

    std::optional<RankedEntry> Entry(long long account) const override {
        Lease c(*this);
        auto score = Score(c, account);
        if (!score) return std::nullopt;
        return RankedEntry{account, *score, Above(c, *score)};
    }

    std::vector<RankedEntry> Range(long long start, long long count) const override {
        Lease c(*this);
        return RangeOn(c, start, count);
    }

    std::vector<RankedEntry> Around(long long account, long long count) const override {
        if (count <= 0) return {};
        Lease c(*this);
        // The rank and the size in one round trip.
        std::string member = std::to_string(account);
        const char* rankArgs[] = {"ZREVRANK", key_.c_str(), member.c_str()};
        const char* sizeArgs[] = {"ZCARD", key_.c_str()};
        redisAppendCommandArgv(c, 3, rankArgs, nullptr);
        redisAppendCommandArgv(c, 2, sizeArgs, nullptr);
        Reply rank = NextReply(c), counted = NextReply(c);
        if (rank->type != REDIS_REPLY_INTEGER) return {};
        long long size = counted->integer;
        long long start = std::max(0LL, std::min(rank->integer - (count - 1) / 2, size - count));
        return RangeOn(c, start, count);
    }

    long long Size() const override {
        Lease c(*this);
        return Command(c, {"ZCARD", key_})->integer;
    }

  private:
    // One connection per query in progress, so a query never waits for another's round trips.
    struct Lease {
        explicit Lease(const RedisRankIndex& index)
            : owner(const_cast<RedisRankIndex&>(index)), context(owner.Acquire()) {}
        ~Lease() { owner.Release(context); }
        operator redisContext*() const { return context; }
        RedisRankIndex& owner;
        redisContext* context;
    };

    redisContext* Connect() const {
        // Short: a Redis that is away must not hold a request for long; the database has the truth.
        timeval timeout{1, 0};
        redisContext* context = redisConnectWithTimeout(host_.c_str(), port_, timeout);
        if (!context || context->err) {
            std::string message = context ? context->errstr : "out of memory";
            if (context) redisFree(context);
            throw std::runtime_error("cannot reach Redis at " + host_ + ":" + std::to_string(port_) + ": " +
                                     message);
        }
        redisSetTimeout(context, timeout);
        return context;
    }
    redisContext* Acquire() {
        {
            std::lock_guard lock(mutex_);
            if (!idle_.empty()) {
                redisContext* c = idle_.back();
                idle_.pop_back();
                return c;
            }
        }
        return Connect();
    }
    void Release(redisContext* context) {
        if (context->err) {  // a broken connection is dropped; the next query opens a new one
            redisFree(context);
            return;
        }
        std::lock_guard lock(mutex_);
        idle_.push_back(context);
    }

    static Reply Command(redisContext* c, const std::vector<std::string>& args) {
        std::vector<const char*> argv;
        std::vector<std::size_t> lengths;
        for (const auto& a : args) {
            argv.push_back(a.data());
            lengths.push_back(a.size());
        }
        auto* raw = static_cast<redisReply*>(
            redisCommandArgv(c, static_cast<int>(argv.size()), argv.data(), lengths.data()));
        if (!raw) throw std::runtime_error("Redis is unreachable: " + std::string(c->errstr));
        Reply reply(raw);
        if (reply->type == REDIS_REPLY_ERROR) throw std::runtime_error("Redis: " + std::string(reply->str));
        return reply;
    }

    // The next reply of a pipeline; an error reply is returned, not thrown, so the rest are still read
    // and the connection stays in step.
    static Reply NextReply(redisContext* c) {
        void* raw = nullptr;
        if (redisGetReply(c, &raw) != REDIS_OK || !raw)
            throw std::runtime_error("Redis is unreachable: " + std::string(c->errstr));
        return Reply(static_cast<redisReply*>(raw));
    }

    std::optional<long long> Score(redisContext* c, long long account) const {
        Reply reply = Command(c, {"ZSCORE", key_, std::to_string(account)});
        if (reply->type != REDIS_REPLY_STRING) return std::nullopt;
        return std::stoll(reply->str);
    }

    long long Above(redisContext* c, long long score) const {
        return Command(c, {"ZCOUNT", key_, "(" + std::to_string(score), "+inf"})->integer;
    }

    std::vector<RankedEntry> RangeOn(redisContext* c, long long start, long long count) const {
        std::vector<RankedEntry> out;
        if (start < 0 || count <= 0) return out;
        Reply reply = Command(
            c, {"ZREVRANGE", key_, std::to_string(start), std::to_string(start + count - 1), "WITHSCORES"});
        for (std::size_t i = 0; i + 1 < reply->elements; i += 2)
            out.push_back({std::stoll(reply->element[i]->str), std::stoll(reply->element[i + 1]->str), 0});
        // The positions of the distinct scores, pipelined in one round trip.
        std::vector<std::size_t> firsts;
        std::vector<std::string> mins;
        for (std::size_t i = 0; i < out.size(); ++i)
            if (i == 0 || out[i].score != out[i - 1].score) {
                firsts.push_back(i);
                mins.push_back("(" + std::to_string(out[i].score));
            }
        for (const auto& min : mins) {
            const char* argv[] = {"ZCOUNT", key_.c_str(), min.c_str(), "+inf"};
            redisAppendCommandArgv(c, 4, argv, nullptr);
        }
        for (std::size_t f : firsts)
            out[f].position = NextReply(c)->integer;
        for (std::size_t i = 1; i < out.size(); ++i)
            if (out[i].score == out[i - 1].score) out[i].position = out[i - 1].position;
        return out;
    }

    std::string host_;
    int port_ = 6379;
    std::string key_;
    std::string builtKey_;
    std::mutex mutex_;  // guards the idle connections
    std::vector<redisContext*> idle_;
};

}  // namespace

std::unique_ptr<RankIndex> MakeRedisRankIndex(const std::string& url) {
    if (url.rfind("redis://", 0) != 0)
        throw std::runtime_error("--rank-index must be redis://host:port: " + url);
    return std::make_unique<RedisRankIndex>(url);
}

}  // namespace server
