/*
 * Builds JSON requests for the game server, gives them to the HTTP room and turns each result into
 * a BackendReply for the caller's callback. Every send goes through Request, which sets the
 * address, timeout and session header, and through Adapt, which wraps the callback. The session
 * token is read as a request is built, so SetSession affects only requests made after it. Replies
 * that ask for a pause move one shared deadline, which busy() compares with the clock.
 */
#include "online/backend_client.h"

#include <algorithm>
#include <random>

namespace ps {

eng::net::HttpRequest BackendClient::Request(const std::string& method, const std::string& path) const {
    eng::net::HttpRequest r;
    r.method = method;
    r.url = baseUrl_ + path;
    r.timeoutSeconds = 5;
    r.headers.emplace_back("Content-Type", "application/json");
    if (!session_.empty()) r.headers.emplace_back("Authorization", "Bearer " + session_);
    return r;
}

bool BackendClient::busy() const {
    return std::chrono::steady_clock::now() < *busyUntil_;
}

eng::net::HttpCallback BackendClient::Adapt(BackendCallback done) const {
    return [done = std::move(done), busyUntil = busyUntil_](const eng::net::HttpResult& result) {
        BackendReply reply;
        reply.answered = result.transportOk;
        reply.status = result.status;
        reply.body = result.body;
        reply.retryAfterSeconds = result.retryAfterSeconds;
        if (!result.transportOk)
            reply.report = result.error;
        else if (!reply.ok())
            reply.report = "HTTP " + std::to_string(result.status) + " " + result.body;
        // The deadline moves before the callback runs, so a callback that asks busy() already sees
        // it. The wait is at least 3 s: a Retry-After of 0 gives 3000 ms, one of 7.5 gives 7500
        // ms.
        if (reply.busy())
            *busyUntil = std::chrono::steady_clock::now() +
                         std::chrono::milliseconds(
                             static_cast<long long>(std::max(3.0f, reply.retryAfterSeconds) * 1000));
        if (done) done(reply);
    };
}

void BackendClient::Login(const std::string& device, const std::string& secret, BackendCallback done) {
    auto r = Request("POST", "/v1/login");
    nlohmann::json body = {{"device", device}};
    if (!secret.empty()) body["secret"] = secret;
    r.body = body.dump();
    r.resource = "login";
    room_.Send(std::move(r), Adapt(std::move(done)));
}

void BackendClient::Get(const std::string& path, BackendCallback done) {
    room_.Send(Request("GET", path), Adapt(std::move(done)));
}

void BackendClient::Post(const std::string& path, const nlohmann::json& body, const std::string& key,
                         BackendCallback done) {
    auto r = Request("POST", path);
    r.body = body.dump();
    // The key is part of the resource name too, so two changes to one path with different keys
    // have different names.
    if (!key.empty()) {
        r.headers.emplace_back("Idempotency-Key", key);
        r.resource = "POST " + path + " " + key;
    } else {
        r.retries = 0;  // nothing makes a repeat of an unkeyed change safe
    }
    room_.Send(std::move(r), Adapt(std::move(done)));
}

void BackendClient::Put(const std::string& path, const std::string& body, BackendCallback done) {
    auto r = Request("PUT", path);
    r.body = body;
    room_.Send(std::move(r), Adapt(std::move(done)));
}

// Functions are plain POSTs, so Post's key rule holds here: an empty key means no retries.
void BackendClient::CallFunction(const std::string& name, const nlohmann::json& args, const std::string& key,
                                 BackendCallback done) {
    Post("/v1/functions/" + name, args, key, std::move(done));
}

namespace {

std::string RandomHexDigits(std::size_t count) {
    std::random_device device;  // rarely asked: no device kept between calls
    static constexpr char digits[] = "0123456789abcdef";
    std::string text(count, '0');
    for (char& c : text)
        c = digits[device() & 15];
    return text;
}

}  // namespace

std::string BackendClient::NewIdempotencyKey() {
    return RandomHexDigits(32);
}

std::string BackendClient::NewAccountSecret() {
    return RandomHexDigits(64);
}

}  // namespace ps
