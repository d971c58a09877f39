/*
 * Routes requests to the game service and turns its answers into replies, metrics and log lines.
 * The constructor fills the route table, then builds the listener, whose callbacks run on the
 * event loop and on workers. A leaderboard read may be answered by Quick or taken by Later; what
 * both leave goes to Handle on a worker, which checks the address limit, finds the route and runs
 * its handler. Session routes pass through a wrapper that authenticates first and then applies the
 * account limit. The route table stays unchanged after construction, so it is read without a lock.
 */
#include "server/game/http/http_server.h"

#include <charconv>
#include <chrono>
#include <nlohmann/json.hpp>

#include "server/common/clock.h"

namespace server {
namespace {

using nlohmann::json;

// Every refusal made here has the same JSON shape: a short fixed code in `error` to branch on, and
// a sentence in `data` to show.
HttpReply Refusal(int status, const std::string& error, const std::string& message) {
    return {status, json{{"success", false}, {"error", error}, {"data", message}}.dump()};
}

// Gives an empty string when the header is missing or has another scheme. The prefix match is
// case-sensitive, so "bearer abc" yields no token.
std::string BearerToken(const HttpRequest& req) {
    std::string header = req.Header("authorization");
    constexpr std::string_view prefix = "Bearer ";
    if (header.compare(0, prefix.size(), prefix) != 0) return {};
    return header.substr(prefix.size());
}

// The whole text must be a number in range: "12" gives 12 and "-3" gives -3, while "12x", an empty
// value or one too large for long long gives the fallback. Nothing is clamped here, so negative
// values reach the service.
long long QueryInt(const HttpRequest& req, const char* name, long long fallback) {
    if (!req.HasParam(name)) return fallback;
    std::string text = req.Param(name);
    long long value = fallback;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : fallback;
}

}  // namespace

HttpServer::HttpServer(const ServerConfig& config, GameService& service)
    : config_(config),
      service_(service),
      addressLimit_(static_cast<double>(config.addressRate), static_cast<double>(config.addressBurst)),
      accountLimit_(static_cast<double>(config.accountRate), static_cast<double>(config.accountBurst)) {
    if (config_.accessLog == "-") {
        log_ = stdout;
    } else if (config_.accessLog != "off" && !config_.accessLog.empty()) {
        log_ = std::fopen(config_.accessLog.c_str(), "a");
        // Only a file opened here is closed by the destructor; stdout stays open. When the open
        // fails, log_ is null and LogRequest returns at once, so the server runs on without an
        // access log.
        ownLog_ = log_ != nullptr;
        if (!log_)
            std::fprintf(stderr, "pentashot-server: cannot open the access log %s\n",
                         config_.accessLog.c_str());
    }
    Routes();
    ListenerLimits limits;
    limits.requestTime = std::chrono::seconds(config_.readTimeoutSeconds);
    limits.maxBodyBytes = static_cast<std::size_t>(config_.maxBodyBytes);
    // A claim carries its run record as base64 (4 characters for 3 bytes) beside a few small fields.
    std::size_t claimBody = static_cast<std::size_t>(config_.maxRecordBytes / 3 * 4 + 4096);
    // With maxRecordBytes at 3000 the limit is 3000 / 3 * 4 + 4096 = 8096 bytes. Paths given
    // nullopt have no larger limit of their own.
    limits.bodyLimitFor = [claimBody](std::string_view path) -> std::optional<std::size_t> {
        if (path == "/v1/functions/claimRun") return claimBody;
        return std::nullopt;
    };
    // Must stay the largest value bodyLimitFor can return; raise it along with any new path that
    // gets a bigger limit.
    limits.largestBody = claimBody;
    limits.workers = config_.threads;
    // Both pools get the full count: a setting of 8 makes 8 ordinary and 8 slow workers.
    limits.slowWorkers = config_.threads;
    listener_ = std::make_unique<HttpListener>(
        limits, [this](const HttpRequest& req) { return Handle(req); },
        [this](const HttpRequest& req, const HttpReply& reply, double seconds) {
            // The metrics get a label from a bounded set and the log gets the path as it came, so
            // unknown paths add no metric series.
            metrics_.Record(RouteLabel(req.path), reply.status, seconds);
            LogRequest(req.method, req.path, reply.status, reply.body.size(), req.remote);
        },
        // A withdrawal and a payout link wait on the payout provider: on workers of their own, so a slow
        // provider never holds one that a leaderboard read or a grant needs.
        [](const HttpRequest& req) {
            return req.path == "/v1/functions/withdraw" || req.path == "/v1/payout-link";
        },
        [this](const HttpRequest& req) { return Quick(req); },
        [this](const HttpRequest& req, Answer answer) { return Later(req, std::move(answer)); });
}

// Both limits must be off (a rate of zero or less), since Quick and Later call neither limiter.
// With either one on, leaderboard reads go through Handle and are counted there.
bool HttpServer::OffTheWorkers(const HttpRequest& req) const {
    return req.method == "GET" && config_.addressRate <= 0 && config_.accountRate <= 0;
}

// A false return leaves the request to Handle, which authenticates in full, so a session missing
// from the cache is not refused here. On true, `answer` has been handed to the service, whose
// shared round of reading is posted to a worker.
bool HttpServer::Later(const HttpRequest& req, Answer answer) {
    if (!OffTheWorkers(req) || req.path != "/v1/leaderboard" || !service_.CachedSession(BearerToken(req)))
        return false;
    return service_.TopPlayersLater(
        QueryInt(req, "start", 0), QueryInt(req, "max", 10),
        [answer = std::move(answer)](const HttpReply& reply) { answer(reply); },
        [this](std::function<void()> round) { listener_->Post(std::move(round)); });
}

// Nothing returned means "not here", never an error: the request is then offered to Later and
// after that to a worker. The query defaults must match those in Routes and Later, or the same
// request would get different answers by different ways.
std::optional<HttpReply> HttpServer::Quick(const HttpRequest& req) {
    if (!OffTheWorkers(req)) return std::nullopt;
    bool top = req.path == "/v1/leaderboard";
    if (!top && req.path != "/v1/leaderboard/around") return std::nullopt;
    if (top && service_.rankIndex().shared()) return std::nullopt;  // Later's
    auto account = service_.CachedSession(BearerToken(req));
    if (!account) return std::nullopt;
    if (top) return service_.TopPlayersAtOnce(QueryInt(req, "start", 0), QueryInt(req, "max", 10));
    return service_.AroundPlayerAtOnce(*account, QueryInt(req, "max", 1));
}

HttpServer::~HttpServer() {
    // The listener goes first because its callbacks use the log, the metrics and the routes;
    // closing the log before it could let a late answer write to a closed file.
    listener_.reset();
    if (ownLog_) std::fclose(log_);
}

int HttpServer::Bind() {
    return listener_->Bind(config_.listen, config_.port);
}

bool HttpServer::Run() {
    return listener_->Run();
}

void HttpServer::Stop() {
    listener_->Stop();
}

bool HttpServer::running() const {
    return listener_->running();
}

void HttpServer::LogRequest(const std::string& method, const std::string& path, int status, std::size_t bytes,
                            const std::string& remote) {
    if (!log_) return;
    // Paths and status only: bodies, tokens and secrets never reach the log.
    json line = {{"time", IsoText(std::chrono::system_clock::now())},
                 {"remote", remote},
                 {"method", method},
                 {"path", path},
                 {"status", status},
                 {"bytes", bytes}};
    // A request path may hold bytes that are not UTF-8, on which a plain dump would throw;
    // `replace` writes a substitution character instead. The line is built before the lock is
    // taken, and the lock keeps lines from different threads whole.
    std::string text = line.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
    std::lock_guard lock(logMutex_);
    std::fwrite(text.data(), 1, text.size(), log_);
    std::fflush(log_);
}

void HttpServer::Add(const std::string& method, const std::string& path, Handler handler) {
    routes_.push_back({method, path, std::nullopt, std::move(handler)});
}

// The pattern must match the whole path, not a part of it, so it needs no anchors.
void HttpServer::AddPattern(const std::string& method, const std::string& pattern, Handler handler) {
    routes_.push_back({method, "", std::regex(pattern), std::move(handler)});
}

// The address limit comes before routing, so requests for unknown paths use up tokens too. The
// first route that fits both path and method wins.
HttpReply HttpServer::Handle(const HttpRequest& request) {
    if (!addressLimit_.Allow(request.remote)) {
        HttpReply busy =
            Refusal(429, "rate_limited", "too many requests from this address; try again in a moment");
        busy.retryAfterSeconds = addressLimit_.RetryAfterSeconds();
        return busy;
    }
    // Separates 405 from 404: set once some route has the path, even if its method differs.
    bool pathKnown = false;
    for (const auto& route : routes_) {
        std::smatch match;
        bool matches = route.pattern ? std::regex_match(request.path, match, *route.pattern)
                                     : request.path == route.path;
        if (!matches) continue;
        pathKnown = true;
        // HEAD runs the GET handler of the same path and gets its full reply from here.
        bool head = request.method == "HEAD" && route.method == "GET";
        if (route.method != request.method && !head) continue;
        try {
            if (!route.pattern) return route.handler(request);
            // The handler takes a const request, so the captures go into a copy. For
            // "/v1/functions/claimRun", matches[0] is the whole path and matches[1] is "claimRun".
            HttpRequest withMatches = request;
            for (const auto& m : match)
                withMatches.matches.push_back(m.str());
            return route.handler(withMatches);
        } catch (const std::exception& e) {
            // The exception's text stays on stderr; the client sees only a general message.
            std::fprintf(stderr, "pentashot-server: %s\n", e.what());
            return Refusal(500, "internal", "internal error");
        }
    }
    if (pathKnown) return Refusal(405, "http_405", "this route does not take that method");
    return Refusal(404, "http_404", "no such route");
}

void HttpServer::Routes() {
    // The two time routes, from the server's clock in UTC.
    Add("GET", "/timemanager.php", [this](const HttpRequest&) {
        return HttpReply{200, TimeScriptText(service_.clock().Now()), "text/plain"};
    });
    Add("GET", "/api/ip", [this](const HttpRequest& req) {
        auto now = service_.clock().Now();
        json body = {
            {"datetime", IsoText(now)},
            {"utc_offset", "+00:00"},
            {"timezone", "Etc/UTC"},
            {"unixtime", std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count()},
            {"client_ip", req.remote}};
        return HttpReply{200, body.dump()};
    });
    // Touches neither the service nor the database, so it shows only that requests are being
    // served; /v1/ready asks the service.
    Add("GET", "/v1/health", [](const HttpRequest&) { return HttpReply{200, R"({"success":true})"}; });
    // For Prometheus, in its text format.
    Add("GET", "/metrics", [this](const HttpRequest& req) {
        // The books' totals are the operators': only loopback asks unless they open it.
        bool loopback = req.remote == "127.0.0.1" || req.remote == "::1";
        if (!loopback && !config_.metricsFromAnywhere)
            return Refusal(403, "forbidden", "metrics are for operators");
        return HttpReply{200, metrics_.Text() + service_.MetricsText(), "text/plain; version=0.0.4"};
    });
    // Whether this server can serve: its database and rank index answer (for a load balancer).
    Add("GET", "/v1/ready", [this](const HttpRequest&) { return service_.Ready(); });

    Add("POST", "/v1/login", [this](const HttpRequest& req) { return service_.Login(req.body, req.remote); });
    // Not wrapped in `authed`: the token goes to the service as it is, even when empty.
    Add("POST", "/v1/logout", [this](const HttpRequest& req) { return service_.Logout(BearerToken(req)); });

    // Every other route needs a live session.
    using Authed = std::function<HttpReply(long long account, const HttpRequest& req)>;
    // Wraps a handler so that it receives the account number of the session. The account limit
    // follows authentication because its key is that number; a request without a session ends in
    // 401 and spends no account token.
    auto authed = [this](Authed handler) {
        return [this, handler](const HttpRequest& req) {
            auto account = service_.Authenticate(BearerToken(req));
            if (!account) return Refusal(401, "session_required", "log in first");
            if (!accountLimit_.Allow(std::to_string(*account))) {
                HttpReply busy =
                    Refusal(429, "rate_limited", "too many requests for this account; try again in a moment");
                busy.retryAfterSeconds = accountLimit_.RetryAfterSeconds();
                return busy;
            }
            return handler(*account, req);
        };
    };
    Add("GET", "/v1/account",
        authed([this](long long a, const HttpRequest&) { return service_.Account(a); }));
    Add("POST", "/v1/name", authed([this](long long a, const HttpRequest& req) {
            return service_.SetDisplayName(a, req.Header("idempotency-key"), req.body);
        }));
    // A name with digits or of more than 64 letters matches no route and ends in 404. An absent
    // idempotency key is passed on as an empty string.
    AddPattern("POST", R"(/v1/functions/([A-Za-z]{1,64}))",
               authed([this](long long a, const HttpRequest& req) {
                   return service_.CallFunction(a, req.matches[1], req.Header("idempotency-key"), req.body);
               }));
    Add("GET", "/v1/statistics",
        authed([this](long long a, const HttpRequest&) { return service_.Statistics(a); }));
    // Registered so that a logged-in client gets a 403 with the reason instead of a bare 405.
    Add("POST", "/v1/statistics", authed([](long long, const HttpRequest&) {
            return Refusal(403, "statistic_read_only", "PlayerScore is written only by UpdateHighScore");
        }));
    Add("PUT", "/v1/remote-record", authed([this](long long a, const HttpRequest& req) {
            return service_.PutRemoteRecord(a, req.body);
        }));
    Add("GET", "/v1/remote-record",
        authed([this](long long a, const HttpRequest&) { return service_.GetRemoteRecord(a); }));
    Add("POST", "/v1/payout-link",
        authed([this](long long a, const HttpRequest& req) { return service_.LinkPayout(a, req.body); }));
    // Reached when Quick and Later have both left the request, for example with a rate limit on or
    // a session that is not cached.
    Add("GET", "/v1/leaderboard", authed([this](long long a, const HttpRequest& req) {
            return service_.TopPlayers(a, QueryInt(req, "start", 0), QueryInt(req, "max", 10));
        }));
    Add("GET", "/v1/leaderboard/around", authed([this](long long a, const HttpRequest& req) {
            return service_.AroundPlayer(a, QueryInt(req, "max", 1));
        }));
}

}  // namespace server
