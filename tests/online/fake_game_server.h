// A scripted stand-in for the game server's function routes on a free loopback port: each function
// answers by a script of the test's (the status, the body, a Retry-After), and every call is kept with its
// idempotency key, arguments and time, so a test can see what the client sent and when.
#pragma once

#include <httplib.h>

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace ps::testing_fake {

// Answers HTTP requests from a background thread with scripted JSON, so client code can be tested
// without a real server. The routes funnel into one handler, which records the request, numbers it
// per route, runs the script registered for that route and sends what it returns. The default
// scripts hand out runs, accept claims as pending and pay for them once their status is asked.
// Records, scripts and balance share one mutex, because the test thread and the server's threads
// both use them.
struct Call {
    std::string route;  // the function's name, or the path of another route
    std::string key;    // Idempotency-Key
    std::string auth;   // Authorization
    nlohmann::json args;
    std::chrono::steady_clock::time_point at;
};

struct Answer {
    int status = 200;
    nlohmann::json body = nlohmann::json::object();
    std::string retryAfter;
};

class FakeGameServer {
  public:
    using Script = std::function<Answer(const Call& call, int nth)>;  // nth: 1 for the route's first call

    FakeGameServer() {
        On("login", [](const Call&, int) {
            return Answer{200, {{"success", true}, {"session", "tok"}, {"secret", "s"}}};
        });
        On("logout", [](const Call&, int) { return Answer{200, {{"success", true}}}; });
        On("account", [](const Call&, int) {
            return Answer{200, {{"success", true}, {"displayName", "Tester"}}};
        });
        On("hasDayPassed", [](const Call&, int) {
            return Answer{200, {{"success", false}, {"type", "hasDayPassed"}, {"data", "no"}}};
        });
        On("issueRuns", [this](const Call& call, int) {
            nlohmann::json runs = nlohmann::json::array();
            // A missing count falls back to 0 and gives an empty array. Ticket locks for itself,
            // so the mutex must not be held here.
            for (int i = 0; i < call.args.value("count", 0); ++i)
                runs.push_back(Ticket());
            return Answer{200, {{"success", true}, {"type", "issueRuns"}, {"runs", runs}}};
        });
        On("startLevel", [this](const Call&, int) {
            nlohmann::json t = Ticket();
            return Answer{200,
                          {{"success", true},
                           {"type", "startLevel"},
                           {"data", t["runId"]},
                           {"seed", t["seed"]},
                           {"expiresAt", t["expiresAt"]}}};
        });
        // A claim is only acknowledged here; the balance does not move until claimStatus asks
        // about the run and Verified pays it.
        On("claimRun", [](const Call& call, int) {
            return Answer{202,
                          {{"success", true},
                           {"type", "claimRun"},
                           {"data", "pending"},
                           {"runId", call.args["runId"]}}};
        });
        On("claimStatus", [this](const Call& call, int) { return Verified(call, 1); });
        On("getPoints", [this](const Call&, int) {
            std::lock_guard lock(mutex_);
            return Answer{200,
                          {{"success", true}, {"type", "getPoints"}, {"data", std::to_string(balance_)}}};
        });
        auto handle = [this](const std::string& route, const httplib::Request& req, httplib::Response& res) {
            // An empty body is read as an empty object. With exceptions switched off, malformed
            // JSON becomes a discarded value, so the call is still recorded.
            Call call{route, req.get_header_value("Idempotency-Key"), req.get_header_value("Authorization"),
                      nlohmann::json::parse(req.body.empty() ? "{}" : req.body, nullptr, false),
                      std::chrono::steady_clock::now()};
            Script script;
            int nth = 0;
            {
                // The lock covers the bookkeeping alone and the script is copied out: claimStatus,
                // for one, takes the same non-recursive mutex through Verified, so running it
                // under this lock would deadlock.
                std::lock_guard lock(mutex_);
                calls_.push_back(call);
                nth = ++counts_[route];
                // An unknown route gets an empty script from the map and is answered with the 404
                // below, yet its call is kept and counted.
                script = scripts_[route];
            }
            Answer answer =
                script ? script(call, nth) : Answer{404, {{"success", false}, {"error", "http_404"}}};
            res.status = answer.status;
            if (!answer.retryAfter.empty()) res.set_header("Retry-After", answer.retryAfter);
            res.set_content(answer.body.dump(), "application/json");
        };
        server_.Post(R"(/v1/functions/([A-Za-z]+))",
                     [handle](const httplib::Request& req, httplib::Response& res) {
                         handle(req.matches[1], req, res);
                     });
        server_.Post("/v1/login", [handle](const auto& req, auto& res) { handle("login", req, res); });
        server_.Post("/v1/logout", [handle](const auto& req, auto& res) { handle("logout", req, res); });
        server_.Get("/v1/account", [handle](const auto& req, auto& res) { handle("account", req, res); });
        // Neither leaderboard route has a default script, so both answer 404 until a test
        // registers one.
        server_.Get("/v1/leaderboard",
                    [handle](const auto& req, auto& res) { handle("leaderboard", req, res); });
        server_.Get("/v1/leaderboard/around",
                    [handle](const auto& req, auto& res) { handle("leaderboardAround", req, res); });
        // Idle connections are dropped after a second, which shortens the destructor's wait for
        // them.
        server_.set_keep_alive_timeout(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() has no effect on a server that is not yet running, so a test ending at once could
        // otherwise leave the destructor joining for ever.
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~FakeGameServer() {
        server_.stop();
        thread_.join();
    }
    FakeGameServer(const FakeGameServer&) = delete;
    FakeGameServer& operator=(const FakeGameServer&) = delete;

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // The route's call count carries on: a script set after two calls gets nth 3 on its first. A
    // call that has already copied the old script finishes with it.
    void On(const std::string& route, Script script) {
        std::lock_guard lock(mutex_);
        scripts_[route] = std::move(script);
    }
    // Returns copies in the order the calls were recorded, so a test can read them while more
    // requests come in.
    std::vector<Call> Calls(const std::string& route) const {
        std::lock_guard lock(mutex_);
        std::vector<Call> out;
        for (const Call& c : calls_)
            if (c.route == route) out.push_back(c);
        return out;
    }

    // Every claim asked about is verified with `points`, and the balance grows by them once per run.
    Answer Verified(const Call& call, long long points) {
        std::lock_guard lock(mutex_);
        nlohmann::json claims = nlohmann::json::array();
        for (const auto& id : call.args["runIds"]) {
            // emplace reports true only for a run id not seen before. With points 5, asking about
            // run-1 twice adds 5 once, though both replies list it as verified.
            if (paid_.emplace(id.get<std::string>(), true).second) balance_ += points;
            claims.push_back({{"runId", id}, {"state", "verified"}, {"points", points}, {"won", true}});
        }
        // The version rises with each status reply, even when no run was newly paid.
        return Answer{200,
                      {{"success", true},
                       {"type", "claimStatus"},
                       {"claims", claims},
                       {"pt", balance_},
                       {"balances", {{"PT", balance_}, {"SR", 0}}},
                       {"version", ++version_}}};
    }

  private:
    // The counter rises first, so the first ticket is run-1 with seed 1001 and the second run-2
    // with 1002. issueRuns and startLevel share it, so their ids do not collide.
    nlohmann::json Ticket() {
        std::lock_guard lock(mutex_);
        ++tickets_;
        return {{"runId", "run-" + std::to_string(tickets_)},
                {"seed", std::to_string(1000 + tickets_)},
                {"expiresAt", 4000000000LL}};
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::map<std::string, Script> scripts_;
    std::map<std::string, int> counts_;
    std::vector<Call> calls_;
    std::map<std::string, bool> paid_;
    long long balance_ = 0, version_ = 0;
    int tickets_ = 0;
};

}  // namespace ps::testing_fake
