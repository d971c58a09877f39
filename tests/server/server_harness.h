// Servers for tests: in this process on a free loopback port, or the real executable as a child;
// a throw-away PostgreSQL and Redis; and a small JSON client for the API.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/game/config.h"

namespace server {
class GameService;
class HttpServer;
class PayoutService;
}  // namespace server

namespace servertest {

using nlohmann::json;

// Which storage the API tests of this binary run against.
enum class Backend { Sqlite, Postgres, SqliteWithRedis };
Backend CurrentBackend();
// A configuration on a fresh database of the current backend, in `dir` (a temporary folder).
server::ServerConfig FreshConfig(const std::filesystem::path& dir);

// The payout key every server and payout stand-in the harness starts shares (random per test binary); a
// server started here with no key of its own is given it.
const std::string& TestPayoutKey();

class InProcessServer {
  public:
    // On a free port unless `port` names one (to come back on the same address after a stop).
    explicit InProcessServer(server::ServerConfig config, int port = 0);
    ~InProcessServer();
    int port() const { return port_; }
    server::GameService& service() { return *service_; }

  private:
    std::unique_ptr<server::GameService> service_;
    std::unique_ptr<server::HttpServer> http_;
    std::thread thread_;
    int port_ = -1;
};

// The payout provider's stand-in on a free loopback port, in this process, its store in `dataDir`; it
// answers when the constructor returns and stops with the object. Its key is TestPayoutKey() unless
// another is named.
class InProcessPayout {
  public:
    explicit InProcessPayout(const std::filesystem::path& dataDir, const std::string& key = TestPayoutKey());
    ~InProcessPayout();
    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  private:
    std::unique_ptr<server::PayoutService> service_;
    std::thread thread_;
    int port_ = -1;
};

// The pentashot-server executable as a child of this test; killed by its pid only.
std::filesystem::path ServerExecutable();
std::filesystem::path PayoutExecutable();

struct ChildOptions {
    std::string payoutKey = TestPayoutKey();  // PENTASHOT_PAYOUT_KEY in the child; empty: unset
    std::filesystem::path stderrFile;         // empty: the test's own standard error
};

class ServerProcess {
  public:
    // `exe` is pentashot-server unless another program of the same start-up line is named.
    explicit ServerProcess(const std::vector<std::string>& args,
                           const std::filesystem::path& exe = ServerExecutable(), ChildOptions options = {});
    ~ServerProcess();
    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    void Signal(int signalNumber);
    // Waits for the child to end; returns its wait status.
    int Wait();

  private:
    pid_t pid_ = -1;
    int port_ = -1;
    bool reaped_ = false;
};

struct Response {
    int status = 0;  // 0: no answer
    std::string body;
    std::string retryAfter;  // the Retry-After header, if any
    json Json() const { return json::parse(body, nullptr, false); }
};

class ApiClient {
  public:
    // `token` is sent as the bearer token of every request that names none.
    explicit ApiClient(int port, std::string token = "");
    ~ApiClient();
    Response Get(const std::string& path, const std::string& token = "");
    Response Post(const std::string& path, const json& body, const std::string& token = "",
                  const std::string& idempotencyKey = "");
    Response Put(const std::string& path, const json& body, const std::string& token);
    Response PostRaw(const std::string& path, const std::string& body, const std::string& token,
                     const std::string& idempotencyKey);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A client of the payout stand-in's API, with the test key.
ApiClient PayoutApi(int port);

struct Player {
    std::string secret;
    std::string session;
    long long account = 0;
};
// Logs in a device (first contact when `secret` is empty); fails the test on refusal.
Player LoginNew(ApiClient& api, const std::string& device);
// "startLevel": a run id the server issued.
std::string StartRun(ApiClient& api, const Player& p, const std::string& key);

// The player's browser on the payout login, for the tests that play it: plain GETs and form POSTs to an
// absolute http://127.0.0.1 address, redirects not followed (the test reads `location`).
struct BrowserPage {
    int status = 0;  // 0: no answer
    std::string body;
    std::string location;
};
BrowserPage BrowserGet(const std::string& url);
BrowserPage BrowserPostForm(const std::string& url,
                            const std::vector<std::pair<std::string, std::string>>& form);
// A decoded parameter of an address's query; empty when absent.
std::string QueryParam(const std::string& url, const std::string& name);
// Posts the payout login form as the browser does after the page opened for `redirect` and `state`;
// returns where the payout service sends the browser (empty when it refused).
std::string PayoutLoginRedirect(int payoutPort, const std::string& handle, const std::string& email,
                                const std::string& redirect, const std::string& state);
// The whole payout login of `p` as handle `handle`, with the game's part played here: the code goes to
// the server's link route. Returns the linked payout account; fails the test on a refusal.
long long LinkPayout(ApiClient& api, const Player& p, int payoutPort, const std::string& handle);

// A PostgreSQL 15 in a temporary folder on a free loopback port, run as the postgres user.
class PostgresInstance {
  public:
    static bool Available();
    PostgresInstance();
    ~PostgresInstance();
    // A new empty database; returns its URL.
    std::string CreateDatabase();

  private:
    std::string dir_;
    int port_ = 0;
    int databases_ = 0;
};

class RedisInstance {
  public:
    static bool Available();
    RedisInstance();
    ~RedisInstance();
    int port() const { return port_; }
    // Shuts it down without saving; Start brings it back empty on the same port.
    void Stop();
    void Start();

  private:
    std::string dir_;
    int port_ = 0;
};

int FreePort();

}  // namespace servertest
