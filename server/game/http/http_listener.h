// The game server's HTTP/1.1 listener on Boost.Beast: one event loop owns every socket, so idle and
// slow connections cost no thread; a request is read whole (headers and body within one time limit, the
// body within a size limit) before a worker runs its handler, and keep-alive and pipelined requests are
// answered in order on their connection.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "server/game/http/http_request.h"
#include "server/game/service.h"

namespace server {

struct ListenerLimits {
    std::chrono::milliseconds requestTime{5000};  // from the first byte (or keep-alive idle) to the last
    std::size_t maxBodyBytes = 16 * 1024;
    // A larger body limit for the paths it names (a claim carries its run record); empty: none.
    std::function<std::optional<std::size_t>(std::string_view path)> bodyLimitFor;
    std::size_t largestBody = 0;  // the largest limit bodyLimitFor gives
    std::size_t maxHeaderBytes = 16 * 1024;
    int workers = 16;      // threads that run handlers
    int slowWorkers = 16;  // threads for handlers that wait on another service
};

// Called on a worker with each request; `status` in the reply, or 413/400 for what could not be read.
using RequestHandler = std::function<HttpReply(const HttpRequest&)>;
// Called after each answer, on the worker or the event loop (for refusals before any handler).
using AnswerLogger = std::function<void(const HttpRequest&, const HttpReply&, double seconds)>;
// Whether a request's handler may wait long (on the payout provider): it runs on the slow workers then.
using SlowRoute = std::function<bool(const HttpRequest&)>;
// Tried on the event loop first: an answer that cannot wait (memory only, no lock held long), or nothing,
// and the request goes to a worker. Two thread hops cost more than such a read itself.
using QuickHandler = std::function<std::optional<HttpReply>(const HttpRequest&)>;
// Answers a request taken by a LaterHandler, from any thread, once.
using Answer = std::function<void(HttpReply)>;
// Tried on the event loop after the quick handler: takes the request (true) to answer it through
// `answer` when a read it shares with others is done, or leaves it to a worker (false). Many requests
// then cost one read and one thread hop between them, not two hops each.
using LaterHandler = std::function<bool(const HttpRequest&, Answer answer)>;

class HttpListener {
  public:
    HttpListener(ListenerLimits limits, RequestHandler handler, AnswerLogger logger, SlowRoute slow,
                 QuickHandler quick = {}, LaterHandler later = {});
    ~HttpListener();
    // Binds and listens; returns the port, or -1.
    int Bind(const std::string& address, int port);
    // Serves until Stop (from any thread); false when it was never bound.
    bool Run();
    // Stops accepting, lets the requests in progress be answered (a few seconds at most), and ends Run.
    void Stop();
    bool running() const { return running_; }
    // Runs `work` on a worker.
    void Post(std::function<void()> work);

    struct Impl;  // the event loop, its sockets and the workers (http_listener.cpp)

  private:
    std::unique_ptr<Impl> impl_;
    std::atomic<bool> running_{false};
};

}  // namespace server
