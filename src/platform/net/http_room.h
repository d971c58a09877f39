// The engine's web requests: libcurl's multi interface, driven once per frame at the start of the frame,
// so results and callbacks arrive on the main thread. Time-outs, retries with doubling back-off, and
// one request in flight per resource: a second caller for the same resource joins the first.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/routine.h"
#include "platform/core/system.h"

namespace eng::net {

struct CurlLibrary;

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    float timeoutSeconds = 10;
    // Retried after a transport failure, a time-out, or a 5xx/429 answer (a change must carry an idempotency
    // key for this to be safe).
    int retries = 2;
    float backoffSeconds = 0.25f;  // before the first retry; doubled for each next one
    // A server that says how long to wait (Retry-After) is waited for, up to this; asking for longer ends
    // the request now with that answer, and the caller decides when to come back.
    float maxRetryAfterSeconds = 5;
    // Callers naming the same resource while one is in flight share its result. Empty: a GET joins by
    // its address, anything else never joins.
    std::string resource;
};

struct HttpResult {
    bool transportOk = false;  // an HTTP answer arrived
    long status = 0;
    std::string body;
    std::string error;  // curl's text when no answer arrived
    int attempts = 0;
    // The answer's Retry-After in seconds (the delay form only), 0 without one.
    float retryAfterSeconds = 0;
    bool ok() const { return transportOk && status >= 200 && status < 300; }
};

using HttpCallback = std::function<void(const HttpResult&)>;

// A request in flight; routines co_await it, `result()` is valid once `isDone()`.
class HttpOperation {
  public:
    struct Shared {
        AsyncOperation operation;
        HttpResult result;
        std::vector<HttpCallback> callbacks;
    };
    explicit HttpOperation(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
    bool isDone() const { return shared_->operation.isDone(); }
    const HttpResult& result() const { return shared_->result; }
    const AsyncOperation& operation() const { return shared_->operation; }
    auto operator co_await() const { return shared_->operation.operator co_await(); }
    bool operator==(const HttpOperation& o) const { return shared_ == o.shared_; }

  private:
    std::shared_ptr<Shared> shared_;
};

class HttpRoom : public EngineSystem {
  public:
    HttpRoom();
    ~HttpRoom() override;
    HttpRoom(const HttpRoom&) = delete;
    HttpRoom& operator=(const HttpRoom&) = delete;

    // Starts (or joins) a request; `done` runs on the main thread when it ends, success or not.
    HttpOperation Send(HttpRequest request, HttpCallback done = {});

    // Moves transfers on and delivers what finished. The engine calls it at the start of every frame;
    // code outside an engine may call it in its own loop.
    void Poll();
    void BeginFrame() override { Poll(); }

    std::size_t inFlight() const { return transfers_.size() + waiting_.size() + unsent_.size(); }
    long long requestsStarted() const { return started_; }  // attempts, retries included

  private:
    struct Transfer;
    void Start(std::unique_ptr<Transfer> transfer);
    void Finish(Transfer& transfer, int curlCode);
    void Complete(Transfer& transfer);
    // Opens libcurl on the first request; false (and curlError_ says why) when it cannot be opened.
    bool OpenCurl();

    std::unique_ptr<CurlLibrary> curl_;
    std::string curlError_;
    void* multi_ = nullptr;
    std::unordered_map<void*, std::unique_ptr<Transfer>> transfers_;  // by curl easy handle
    std::vector<std::unique_ptr<Transfer>> waiting_;                  // retries waiting for their back-off
    std::vector<std::unique_ptr<Transfer>> unsent_;                   // failed for want of libcurl
    std::unordered_map<std::string, std::shared_ptr<HttpOperation::Shared>> joined_;
    long long started_ = 0;
};

}  // namespace eng::net
