// The routes: the game's API under /v1/, the two time routes, health, readiness and metrics, the access
// log; served by HttpListener.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include "server/game/config.h"
#include "server/game/http/http_listener.h"
#include "server/game/http/metrics.h"
#include "server/game/http/rate_limiter.h"
#include "server/game/service.h"

namespace server {

class HttpServer {
  public:
    HttpServer(const ServerConfig& config, GameService& service);
    ~HttpServer();

    // Binds the listening socket; returns the port, or -1 when it cannot bind.
    int Bind();
    // Serves until Stop (from any thread). Returns false when listening failed.
    bool Run();
    void Stop();
    bool running() const;

  private:
    using Handler = std::function<HttpReply(const HttpRequest&)>;
    struct Route {
        std::string method;
        std::string path;  // exact, unless `pattern` is set
        std::optional<std::regex> pattern;
        Handler handler;
    };
    void Routes();
    void Add(const std::string& method, const std::string& path, Handler handler);
    void AddPattern(const std::string& method, const std::string& pattern, Handler handler);
    HttpReply Handle(const HttpRequest& request);
    // The leaderboard reads that the event loop can answer itself (see QuickHandler), else nothing.
    std::optional<HttpReply> Quick(const HttpRequest& request);
    // The top-N reads of a shared index, shared between the requests that overlap (see LaterHandler).
    bool Later(const HttpRequest& request, Answer answer);
    // Not counted by a rate limit, which a request answered off the workers would escape or pay twice.
    bool OffTheWorkers(const HttpRequest& request) const;
    void LogRequest(const std::string& method, const std::string& path, int status, std::size_t bytes,
                    const std::string& remote);

    ServerConfig config_;
    GameService& service_;
    std::vector<Route> routes_;
    std::FILE* log_ = nullptr;
    bool ownLog_ = false;
    std::mutex logMutex_;
    RouteMetrics metrics_;
    RateLimiter addressLimit_, accountLimit_;
    std::unique_ptr<HttpListener> listener_;
};

}  // namespace server
