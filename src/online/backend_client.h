// The game's side of pentashot-server's API: the address, the session token, JSON over the engine's
// HTTP room. Changes carry an idempotency key, so the room's retries and the outbox are safe.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/net/http_room.h"

namespace ps {

struct BackendReply {
    bool answered = false;  // an HTTP answer arrived (any status)
    long status = 0;
    std::string body;
    std::string report;           // for the developer log: what went wrong
    float retryAfterSeconds = 0;  // the server's Retry-After, 0 without one
    bool ok() const { return answered && status >= 200 && status < 300; }
    // No answer, or the server could not answer now: worth trying again later.
    bool networkFailure() const { return !answered || status >= 500 || status == 429; }
    // The server is there but asks to come back later (rate limited, or a part of it away for a moment):
    // the player is told it is busy, not that something failed.
    bool busy() const { return answered && (status == 429 || status == 503); }
};

using BackendCallback = std::function<void(const BackendReply&)>;

// What the player reads while the server asks to come back later.
inline constexpr const char* kServerBusy = "The server is busy: trying again in a moment";

class BackendClient {
  public:
    BackendClient(eng::net::HttpRoom& room, std::string baseUrl)
        : room_(room), baseUrl_(std::move(baseUrl)) {}

    void Login(const std::string& device, const std::string& secret, BackendCallback done);
    void Get(const std::string& path, BackendCallback done);
    void Post(const std::string& path, const nlohmann::json& body, const std::string& idempotencyKey,
              BackendCallback done);
    // A whole-record replacement: safe to repeat, so retried like a GET.
    void Put(const std::string& path, const std::string& body, BackendCallback done);
    void CallFunction(const std::string& name, const nlohmann::json& args, const std::string& idempotencyKey,
                      BackendCallback done);

    bool loggedIn() const { return !session_.empty(); }
    // A reply of late asked to come back later (429, 503): until its Retry-After (a few seconds at
    // least) has passed, the game says the server is busy.
    bool busy() const;
    void SetSession(std::string token) { session_ = std::move(token); }
    const std::string& baseUrl() const { return baseUrl_; }

    static std::string NewIdempotencyKey();
    // 256 random bits in hex: what proves this install owns its account.
    static std::string NewAccountSecret();

  private:
    eng::net::HttpRequest Request(const std::string& method, const std::string& path) const;
    eng::net::HttpCallback Adapt(BackendCallback done) const;

    eng::net::HttpRoom& room_;
    std::string baseUrl_;
    std::string session_;
    // Shared with the replies in flight, which may arrive after this client is gone.
    std::shared_ptr<std::chrono::steady_clock::time_point> busyUntil_ =
        std::make_shared<std::chrono::steady_clock::time_point>();
};

}  // namespace ps
