#include <hiredis/hiredis.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/game/ranking/rank_index.h"
#include "server/game/ranking/single_flight.h"

namespace server {
namespace {

// A window of the board read in one atomic step, so no write lands between the entries and their
// positions: {start, position of the first entry, ZREVRANGE WITHSCORES from start}. A position is the
// count of strictly higher scores.
const std::string kWindowFromStart =
    "local range = redis.call('ZREVRANGE', KEYS[1], start, start + count - 1, 'WITHSCORES')\n"
    "local first = 0\n"
    "if #range > 0 then first = redis.call('ZCOUNT', KEYS[1], '(' .. range[2], '+inf') end\n"
    "return {start, first, range}\n";

// ARGV: start, count.
const std::string kRangeScript =
    "local start, count = tonumber(ARGV[1]), tonumber(ARGV[2])\n" + kWindowFromStart;

// ARGV: account, count. The window holds the account in its middle, or as near as the board's ends
// allow; nothing when the account has no score.
const std::string kAroundScript =
    "local count = tonumber(ARGV[2])\n"
    "local rank = redis.call('ZREVRANK', KEYS[1], ARGV[1])\n"
    "if not rank then return {} end\n"
    "local size = redis.call('ZCARD', KEYS[1])\n"
    "local start = math.max(0, math.min(rank - math.floor((count - 1) / 2), size - count))\n" +
    kWindowFromStart;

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
        if (start < 0 || count <= 0) return {};
        // Fifty players asking for the top ten at once cost Redis one read, not fifty.
        return reads_.Do({start, count}, [&] {
            Lease c(*this);
            if (start == 0) {  // the top has nothing above it: one plain command, no script
                Reply reply = Command(c, {"ZREVRANGE", key_, "0", std::to_string(count - 1), "WITHSCORES"});
                return Entries(reply.get(), 0, 0);
            }
            return Entries(
                Script(c, kRangeScript, rangeSha_, {std::to_string(start), std::to_string(count)}));
        });
    }

    std::vector<RankedEntry> Around(long long account, long long count) const override {
        if (count <= 0) return {};
        Lease c(*this);
        return Entries(
            Script(c, kAroundScript, aroundSha_, {std::to_string(account), std::to_string(count)}));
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

    std::optional<long long> Score(redisContext* c, long long account) const {
        Reply reply = Command(c, {"ZSCORE", key_, std::to_string(account)});
        if (reply->type != REDIS_REPLY_STRING) return std::nullopt;
        return std::stoll(reply->str);
    }

    long long Above(redisContext* c, long long score) const {
        return Command(c, {"ZCOUNT", key_, "(" + std::to_string(score), "+inf"})->integer;
    }

    // Entries from a ZREVRANGE WITHSCORES reply that began at order `start`, its first entry standing at
    // `firstPosition`. Below a change of score the position is the order itself: every entry before it
    // scores strictly higher.
    static std::vector<RankedEntry> Entries(const redisReply* range, long long start,
                                            long long firstPosition) {
        std::vector<RankedEntry> out;
        for (std::size_t i = 0; i + 1 < range->elements; i += 2)
            out.push_back({std::stoll(range->element[i]->str), std::stoll(range->element[i + 1]->str), 0});
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i].position = i == 0                             ? firstPosition
                              : out[i].score == out[i - 1].score ? out[i - 1].position
                                                                 : start + static_cast<long long>(i);
        return out;
    }
    // The reply of a script below: {start, position of the first entry, ZREVRANGE WITHSCORES}.
    static std::vector<RankedEntry> Entries(const Reply& reply) {
        if (reply->type != REDIS_REPLY_ARRAY || reply->elements != 3) return {};
        return Entries(reply->element[2], reply->element[0]->integer, reply->element[1]->integer);
    }

    // Runs a script by its digest, loading it first when this Redis does not know it (a restart empties
    // its script cache).
    Reply Script(redisContext* c, const std::string& script, std::string& sha,
                 const std::vector<std::string>& args) const {
        for (int attempt = 0;; ++attempt) {
            std::string digest;
            {
                std::lock_guard lock(mutex_);
                digest = sha;
            }
            if (digest.empty()) {
                digest = Command(c, {"SCRIPT", "LOAD", script})->str;
                std::lock_guard lock(mutex_);
                sha = digest;
            }
            std::vector<std::string> command = {"EVALSHA", digest, "1", key_};
            command.insert(command.end(), args.begin(), args.end());
            try {
                return Command(c, command);
            } catch (const std::runtime_error& e) {
                if (attempt > 0 || std::string_view(e.what()).find("NOSCRIPT") == std::string_view::npos)
                    throw;
                std::lock_guard lock(mutex_);
                sha.clear();
            }
        }
    }

    std::string host_;
    int port_ = 6379;
    std::string key_;
    std::string builtKey_;
    mutable std::mutex mutex_;  // guards the idle connections and the scripts' digests
    std::vector<redisContext*> idle_;
    mutable std::string rangeSha_, aroundSha_;
    mutable SingleFlight<std::pair<long long, long long>, std::vector<RankedEntry>> reads_;
};

}  // namespace

std::unique_ptr<RankIndex> MakeRedisRankIndex(const std::string& url) {
    if (url.rfind("redis://", 0) != 0)
        throw std::runtime_error("--rank-index must be redis://host:port: " + url);
    return std::make_unique<RedisRankIndex>(url);
}

}  // namespace server
