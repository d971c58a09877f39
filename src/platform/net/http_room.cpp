/*
 * Carries a request from Send to its callbacks through libcurl's multi interface. Send makes a
 * Transfer and Start hands it to curl; Poll drives curl, and Finish turns an ended attempt into a
 * result or sets the time of the next try. Between calls a Transfer sits in transfers_ while curl
 * works on it, in waiting_ before a retry, or in unsent_ when libcurl could not be opened. Callers
 * hold only the Shared state, which can outlive the Transfer.
 */
#include "platform/net/http_room.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <mutex>
#include <string_view>

#include "platform/net/curl_library.h"

namespace eng::net {

// One request across all its attempts. curl is given raw pointers into it (response, retryAfter,
// the body), so it stays at one heap address and only its unique_ptr moves between containers.
struct HttpRoom::Transfer {
    HttpRequest request;
    std::shared_ptr<HttpOperation::Shared> shared;
    std::string joinKey;
    int attempt = 0;
    std::chrono::steady_clock::time_point startAt;
    const CurlLibrary* curl = nullptr;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string response;
    float retryAfter = 0;  // of the answer being read

    ~Transfer() { Release(); }
    // The easy handle goes before the header list it uses; the nulls make a second call harmless.
    void Release() {
        if (easy) curl->easy_cleanup(easy);
        if (headers) curl->slist_free_all(headers);
        easy = nullptr;
        headers = nullptr;
    }
};

namespace {

std::size_t Append(char* data, std::size_t size, std::size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    // curl takes any other count as a failure and aborts the transfer.
    return size * count;
}

// Reads the one header the room acts on; the rest of the head is not kept.
std::size_t ReadHeader(char* data, std::size_t size, std::size_t count, void* user) {
    std::string_view line(data, size * count);
    constexpr std::string_view name = "retry-after:";
    if (line.size() > name.size()) {
        bool match = true;
        for (std::size_t i = 0; i < name.size() && match; ++i)
            match = std::tolower(static_cast<unsigned char>(line[i])) == name[i];
        if (match) {
            std::string_view value = line.substr(name.size());
            while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
                value.remove_prefix(1);
            unsigned seconds = 0;
            // The value is not null-terminated, so from_chars is given its end. "120\r\n" gives
            // 120; a date starts with no digit and leaves the figure as it was.
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
            // A day at most: a larger figure is a mistake, not a plan.
            if (ec == std::errc() && end != value.data())
                *static_cast<float*>(user) = static_cast<float>(std::min(seconds, 86400u));
        }
    }
    return size * count;
}

bool Retryable(const HttpResult& r) {
    return !r.transportOk || r.status >= 500 || r.status == 429;
}

}  // namespace

HttpRoom::HttpRoom() = default;

HttpRoom::~HttpRoom() {
    // Easy handles leave the multi handle before they are cleaned up, and the multi handle goes
    // last; curl_ must stay loaded for all of it.
    for (auto& [easy, transfer] : transfers_)
        curl_->multi_remove_handle(multi_, easy);
    transfers_.clear();
    waiting_.clear();
    if (multi_ != nullptr) curl_->multi_cleanup(multi_);
}

bool HttpRoom::OpenCurl() {
    if (curl_) return true;
    // A failed load is remembered, so later requests fail with the same text and do not look for
    // the library again.
    if (!curlError_.empty()) return false;
    curl_ = CurlLibrary::Open(curlError_);
    if (!curl_) return false;
    multi_ = curl_->multi_init();
    return true;
}

HttpOperation HttpRoom::Send(HttpRequest request, HttpCallback done) {
    std::string joinKey = request.resource;
    if (joinKey.empty() && request.method == "GET") joinKey = "GET " + request.url;
    if (!joinKey.empty()) {
        auto found = joined_.find(joinKey);
        if (found != joined_.end()) {
            // The joining caller's own headers, body and time-out are dropped; it gets the result
            // of the request already under way.
            if (done) found->second->callbacks.push_back(std::move(done));
            return HttpOperation(found->second);
        }
    }
    auto shared = std::make_shared<HttpOperation::Shared>();
    if (done) shared->callbacks.push_back(std::move(done));
    if (!joinKey.empty()) joined_[joinKey] = shared;
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(request);
    transfer->shared = shared;
    transfer->joinKey = joinKey;
    Start(std::move(transfer));
    return HttpOperation(shared);
}

void HttpRoom::Start(std::unique_ptr<Transfer> t) {
    t->Release();
    t->response.clear();
    ++t->attempt;
    ++started_;
    if (!OpenCurl()) {
        // Without libcurl no attempt can go out: the request fails, with the reason, at the next poll.
        unsent_.push_back(std::move(t));
        return;
    }
    t->curl = curl_.get();
    CURL* easy = curl_->easy_init();
    t->easy = easy;
    const HttpRequest& r = t->request;
    // The local takes the name of curl's function, so the calls below go through the loaded
    // pointer.
    auto curl_easy_setopt = curl_->easy_setopt;
    curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Append);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t->response);
    t->retryAfter = 0;
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, ReadHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t->retryAfter);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(r.timeoutSeconds * 1000));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(r.timeoutSeconds * 1000));
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    if (r.method == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, r.method.c_str());
        // The size is given apart so that a body with zero bytes in it is sent whole. curl does
        // not copy the body, which stays in t->request.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(r.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.body.c_str());
    }
    for (const auto& [name, value] : r.headers)
        t->headers = curl_->slist_append(t->headers, (name + ": " + value).c_str());
    if (t->headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headers);
    curl_->multi_add_handle(multi_, easy);
    transfers_.emplace(easy, std::move(t));
}

void HttpRoom::Poll() {
    // The list is taken out first: a callback may call Send, which can add to unsent_ again, and
    // that entry waits for the next Poll.
    for (auto& t : std::exchange(unsent_, {})) {
        HttpResult& r = t->shared->result;
        r = HttpResult{};
        r.attempts = t->attempt;
        r.error = curlError_;
        Complete(*t);
    }
    auto now = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < waiting_.size();) {
        if (waiting_[i]->startAt <= now) {
            auto t = std::move(waiting_[i]);
            waiting_.erase(waiting_.begin() + static_cast<std::ptrdiff_t>(i));
            Start(std::move(t));
        } else {
            ++i;
        }
    }
    // With no transfers curl_ may still be null.
    if (transfers_.empty()) return;
    int running = 0;
    curl_->multi_perform(multi_, &running);
    int left = 0;
    while (CURLMsg* message = curl_->multi_info_read(multi_, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        // The message is no longer valid once the handle is removed, so both values are read
        // first.
        CURL* easy = message->easy_handle;
        int code = message->data.result;
        curl_->multi_remove_handle(multi_, easy);
        auto found = transfers_.find(easy);
        if (found == transfers_.end()) continue;
        // Taken out of the map before Finish, whose callbacks may call Send and change transfers_.
        auto transfer = std::move(found->second);
        transfers_.erase(found);
        Finish(*transfer, code);
        if (!transfer->shared->operation.isDone()) waiting_.push_back(std::move(transfer));
    }
}

void HttpRoom::Finish(Transfer& t, int curlCode) {
    HttpResult& r = t.shared->result;
    r = HttpResult{};
    r.attempts = t.attempt;
    if (curlCode == CURLE_OK) {
        r.transportOk = true;
        t.curl->easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
        r.body = std::move(t.response);
        r.retryAfterSeconds = t.retryAfter;
    } else {
        r.error = t.curl->easy_strerror(static_cast<CURLcode>(curlCode));
    }
    t.Release();
    // With retries at 2, attempts 1 and 2 may be followed by another and attempt 3 is the last.
    if (Retryable(r) && t.attempt <= t.request.retries &&
        r.retryAfterSeconds <= t.request.maxRetryAfterSeconds) {
        // With a back-off of 0.25 s the waits are 0.25 s, then 0.5 s; a longer Retry-After takes
        // their place.
        float delay = std::max(r.retryAfterSeconds,
                               t.request.backoffSeconds * std::pow(2.0f, static_cast<float>(t.attempt - 1)));
        t.startAt = std::chrono::steady_clock::now() +
                    std::chrono::microseconds(static_cast<long long>(delay * 1e6f));
        return;
    }
    Complete(t);
}

void HttpRoom::Complete(Transfer& t) {
    if (!t.joinKey.empty()) {
        // The entry goes before the callbacks run, so a callback asking for the same resource
        // starts a new request and does not join the finished one.
        auto found = joined_.find(t.joinKey);
        if (found != joined_.end() && found->second == t.shared) joined_.erase(found);
    }
    auto shared = t.shared;
    shared->operation.state().isDone = true;
    shared->operation.state().progress = 1;
    auto callbacks = std::move(shared->callbacks);
    for (auto& callback : callbacks)
        callback(shared->result);
}

}  // namespace eng::net
