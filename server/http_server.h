// The routes over cpp-httplib: the game's API under /v1/, the two time routes, the access log.
#pragma once

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "server/config.h"
#include "server/listen_queue.h"
#include "server/metrics.h"
#include "server/service.h"

namespace httplib {
class Server;
}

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
    void Routes();
    void LogRequest(const std::string& method, const std::string& path, int status, std::size_t bytes,
                    const std::string& remote);

    ServerConfig config_;
    GameService& service_;
    std::unique_ptr<httplib::Server> http_;
    std::FILE* log_ = nullptr;
    bool ownLog_ = false;
    std::mutex logMutex_;
    ListenQueue listenQueue_;
    RouteMetrics metrics_;
};

}  // namespace server
