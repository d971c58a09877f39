/*
 * Turns HTTP requests into GameService calls and the replies into responses. The constructor sets
 * up the access log, the limits and the routes; Bind must then succeed before Run, which blocks
 * until Stop. A request passes the pre-routing hook, which notes its start, then its handler, and
 * at the end the logger, which records metrics and writes the log line; errors without a body get
 * a JSON one on the way. Routes wrapped in authed first exchange the bearer token for an account.
 * Worker threads share the service, the metrics and the log file, whose writes logMutex_
 * serialises.
 */
#include "server/http_server.h"

#include <httplib.h>

#include <charconv>
#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>

#include "server/clock.h"

namespace server {
namespace {

using nlohmann::json;

void Send(httplib::Response& res, const HttpReply& reply) {
    res.status = reply.status;
    res.set_content(reply.body, reply.contentType.c_str());
}

// The prefix must match exactly, case and space included: "Bearer abc" gives "abc", while "bearer
// abc" or a missing header gives an empty token.
std::string BearerToken(const httplib::Request& req) {
    std::string header = req.get_header_value("Authorization");
    constexpr std::string_view prefix = "Bearer ";
    if (header.compare(0, prefix.size(), prefix) != 0) return {};
    return header.substr(prefix.size());
}

// The whole text must be one number that fits: "10" gives 10, while "10x", "+5", an empty text or
// an overflow give the fallback. Negative numbers pass through, as no range is applied here.
long long QueryInt(const httplib::Request& req, const char* name, long long fallback) {
    if (!req.has_param(name)) return fallback;
    std::string text = req.get_param_value(name);
    long long value = fallback;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : fallback;
}

}  // namespace

HttpServer::HttpServer(const ServerConfig& config, GameService& service)
    : config_(config), service_(service), http_(std::make_unique<httplib::Server>()) {
    // With "off" or an empty setting log_ stays null and LogRequest does nothing. A file that
    // cannot be opened ends the same way after a message, so the server still starts.
    if (config_.accessLog == "-") {
        log_ = stdout;
    } else if (config_.accessLog != "off" && !config_.accessLog.empty()) {
        log_ = std::fopen(config_.accessLog.c_str(), "a");
        // Set only for a file opened here, so the destructor closes neither stdout nor a null
        // pointer.
        ownLog_ = log_ != nullptr;
        if (!log_)
            std::fprintf(stderr, "pentashot-server: cannot open the access log %s\n",
                         config_.accessLog.c_str());
    }
    int threads = config_.threads;
    // httplib calls this when it starts listening and takes ownership of the pool it returns. The
    // count is captured by value because the constructor's local is gone by then.
    http_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    http_->set_payload_max_length(static_cast<std::size_t>(config_.maxBodyBytes));
    http_->set_read_timeout(config_.readTimeoutSeconds, 0);
    http_->set_keep_alive_max_count(100000);
    listenQueue_.Watch(*http_);
    // Idle keep-alive connections hold a worker and delay a stop by at most this long.
    http_->set_keep_alive_timeout(2);
    http_->set_tcp_nodelay(true);
    Routes();
}

// Run must have returned before this: the workers write to log_ until then, and it is closed
// before http_ is destroyed.
HttpServer::~HttpServer() {
    if (ownLog_) std::fclose(log_);
}

int HttpServer::Bind() {
    return listenQueue_.Bind(*http_, config_.listen, config_.port);
}

bool HttpServer::Run() {
    return http_->listen_after_bind();
}

void HttpServer::Stop() {
    http_->stop();
}

bool HttpServer::running() const {
    return http_->is_running();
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
    // A path can hold bytes that are not valid UTF-8, on which a strict dump would throw; replace
    // substitutes them. JSON escapes line breaks inside the path, so one request stays one line.
    std::string text = line.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
    // The text is built before the lock, which covers only the write and the flush; without it
    // lines from different workers could mix.
    std::lock_guard lock(logMutex_);
    std::fwrite(text.data(), 1, text.size(), log_);
    std::fflush(log_);
}

void HttpServer::Routes() {
    auto& http = *http_;
    // One worker thread carries a request from routing to the log line, so the start can wait there.
    static thread_local std::optional<std::chrono::steady_clock::time_point> started;
    http.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        started = std::chrono::steady_clock::now();
        // Unhandled lets httplib go on to the routes; Handled would end the request here.
        return httplib::Server::HandlerResponse::Unhandled;
    });
    http.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        double seconds = 0;
        // A request that fails before routing has no start and is recorded with 0 seconds. The
        // reset below keeps the next request on this worker from inheriting an old start.
        if (started)
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - *started).count();
        started.reset();
        metrics_.Record(RouteLabel(req.path), res.status, seconds);
        LogRequest(req.method, req.path, res.status, res.body.size(), req.remote_addr);
    });
    // Exceptions thrown by route handlers end here as a 500. The exception's own text goes to
    // stderr only; the client gets the fixed wording.
    http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
        std::string what = "internal error";
        try {
            std::rethrow_exception(ep);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "pentashot-server: %s\n", e.what());
        } catch (...) {
        }
        res.status = 500;
        res.set_content(json{{"success", false}, {"error", "internal"}, {"data", what}}.dump(),
                        "application/json");
    });
    http.set_error_handler([this](const httplib::Request&, httplib::Response& res) {
        // httplib also calls this for error statuses that handlers set themselves. Those replies
        // carry a body, such as the 401 from authed, and must stay as they are.
        if (!res.body.empty()) return;
        std::string what = "no such route";
        if (res.status == 413)
            what = "the request body is over " + std::to_string(config_.maxBodyBytes) + " bytes";
        else if (res.status == 400)
            what = "the request is not well-formed HTTP";
        else if (res.status == 405)
            what = "this route does not take that method";
        else if (res.status == 414)
            what = "the request line is too long";
        res.set_content(
            json{{"success", false}, {"error", "http_" + std::to_string(res.status)}, {"data", what}}.dump(),
            "application/json");
    });

    // The two time routes, from the server's clock in UTC.
    http.Get("/timemanager.php", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(TimeScriptText(service_.clock().Now()), "text/plain");
    });
    http.Get("/api/ip", [this](const httplib::Request& req, httplib::Response& res) {
        // Read once, so datetime and unixtime describe the same instant.
        auto now = service_.clock().Now();
        json body = {
            {"datetime", IsoText(now)},
            {"utc_offset", "+00:00"},
            {"timezone", "Etc/UTC"},
            {"unixtime", std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count()},
            {"client_ip", req.remote_addr}};
        res.set_content(body.dump(), "application/json");
    });
    // Touches neither the database nor the index, so it shows only that the process answers;
    // /v1/ready checks what stands behind it.
    http.Get("/v1/health", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"success":true})", "application/json");
    });

    // For Prometheus, in its text format.
    http.Get("/metrics", [this](const httplib::Request& req, httplib::Response& res) {
        // The books' totals are the operators': only loopback asks unless they open it.
        bool loopback = req.remote_addr == "127.0.0.1" || req.remote_addr == "::1";
        if (!loopback && !config_.metricsFromAnywhere) {
            Send(res,
                 {403, json{{"success", false}, {"error", "forbidden"}, {"data", "metrics are for operators"}}
                           .dump()});
            return;
        }
        res.set_content(metrics_.Text() + service_.MetricsText(), "text/plain; version=0.0.4");
    });
    // Whether this server can serve: its database and rank index answer (for a load balancer).
    http.Get("/v1/ready",
             [this](const httplib::Request&, httplib::Response& res) { Send(res, service_.Ready()); });

    http.Post("/v1/login", [this](const httplib::Request& req, httplib::Response& res) {
        Send(res, service_.Login(req.body));
    });
    // Stays outside authed because Logout works on the token itself, not on the account it belongs
    // to.
    http.Post("/v1/logout", [this](const httplib::Request& req, httplib::Response& res) {
        Send(res, service_.Logout(BearerToken(req)));
    });

    // Every other route needs a live session.
    using Authed = std::function<HttpReply(long long account, const httplib::Request& req)>;
    // Wraps a handler so that it runs only with a live session, and takes the account from that
    // session rather than from anything in the request. The handler is captured by value, since
    // the stored route outlives this function.
    auto authed = [this](Authed handler) {
        return [this, handler](const httplib::Request& req, httplib::Response& res) {
            auto account = service_.Authenticate(BearerToken(req));
            if (!account) {
                Send(res,
                     {401, json{{"success", false}, {"error", "session_required"}, {"data", "log in first"}}
                               .dump()});
                return;
            }
            Send(res, handler(*account, req));
        };
    };
    http.Get("/v1/account",
             authed([this](long long a, const httplib::Request&) { return service_.Account(a); }));
    http.Post("/v1/name", authed([this](long long a, const httplib::Request& req) {
                  return service_.SetDisplayName(a, req.get_header_value("Idempotency-Key"), req.body);
              }));
    // The pattern must match the whole path, so a name with a digit or over 64 letters finds no
    // route. The captured group is the function name: /v1/functions/UpdateHighScore passes
    // "UpdateHighScore".
    http.Post(R"(/v1/functions/([A-Za-z]{1,64}))", authed([this](long long a, const httplib::Request& req) {
                  return service_.CallFunction(a, req.matches[1], req.get_header_value("Idempotency-Key"),
                                               req.body);
              }));
    http.Get("/v1/statistics",
             authed([this](long long a, const httplib::Request&) { return service_.Statistics(a); }));
    // Registered so that a write gets an explicit refusal; a caller without a session still gets
    // the 401 first.
    http.Post("/v1/statistics", authed([](long long, const httplib::Request&) {
                  return HttpReply{403, json{{"success", false},
                                             {"error", "statistic_read_only"},
                                             {"data", "PlayerScore is written only by UpdateHighScore"}}
                                            .dump()};
              }));
    http.Put("/v1/remote-record", authed([this](long long a, const httplib::Request& req) {
                 return service_.PutRemoteRecord(a, req.body);
             }));
    http.Get("/v1/remote-record",
             authed([this](long long a, const httplib::Request&) { return service_.GetRemoteRecord(a); }));
    http.Post("/v1/payout-link", authed([this](long long a, const httplib::Request& req) {
                  return service_.LinkPayout(a, req.body);
              }));
    // Missing or malformed numbers fall back one by one: start=20&max=abc asks for 10 players from
    // 20.
    http.Get("/v1/leaderboard", authed([this](long long a, const httplib::Request& req) {
                 return service_.TopPlayers(a, QueryInt(req, "start", 0), QueryInt(req, "max", 10));
             }));
    http.Get("/v1/leaderboard/around", authed([this](long long a, const httplib::Request& req) {
                 return service_.AroundPlayer(a, QueryInt(req, "max", 1));
             }));
}

}  // namespace server
