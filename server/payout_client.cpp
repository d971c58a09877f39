#include "server/payout_client.h"

#include <httplib.h>

#include <memory>

#include <nlohmann/json.hpp>

namespace server {
namespace {

using nlohmann::json;

PayoutResult ReadResult(const httplib::Result& res) {
    PayoutResult result;
    if (!res) {
        result.message = "the payout service did not answer";
        return result;
    }
    json body = json::parse(res->body, nullptr, false);
    std::string status = body.is_object() ? body.value("status", "") : "";
    result.message = body.is_object() ? body.value("message", "") : "";
    if (res->status == 200 && status == "paid")
        result.outcome = PayoutResult::Outcome::Paid;
    else if (res->status == 200 && (status == "failed" || status == "void"))
        result.outcome = PayoutResult::Outcome::Failed;
    else if (res->status == 400 || res->status == 409)
        result.outcome = PayoutResult::Outcome::Failed;  // refused outright: nothing was paid
    if (result.message.empty()) result.message = "the payout service answered " + std::to_string(res->status);
    return result;
}

}  // namespace

PayoutClient::PayoutClient(const std::string& url, long long timeoutMs) : url_(url), timeoutMs_(timeoutMs) {}

PayoutClient::~PayoutClient() = default;

PayoutClient::Connection PayoutClient::Take() {
    // This httplib does not notice that the provider closed an idle connection until a request on it
    // fails, and a failed payment call leaves the withdrawal pending. So connections are reused most
    // recent first, which keeps few of them busy, and one idle for longer than this is dropped.
    constexpr auto kMaxIdle = std::chrono::milliseconds(1000);
    auto now = std::chrono::steady_clock::now();
    {
        std::lock_guard lock(idleMutex_);
        if (!idle_.empty() && now - idle_.back().lastUsed < kMaxIdle) {
            Connection c = std::move(idle_.back());
            idle_.pop_back();
            return c;
        }
        idle_.clear();  // all older still
    }
    Connection c{std::make_unique<httplib::Client>(url_), now};
    auto timeout = std::chrono::milliseconds(timeoutMs_);
    c.client->set_connection_timeout(timeout);
    c.client->set_read_timeout(timeout);
    c.client->set_write_timeout(timeout);
    c.client->set_keep_alive(true);
    c.client->set_tcp_nodelay(true);
    return c;
}

void PayoutClient::GiveBack(Connection connection) {
    connection.lastUsed = std::chrono::steady_clock::now();
    std::lock_guard lock(idleMutex_);
    idle_.push_back(std::move(connection));
}

PayoutResult PayoutClient::Pay(const std::string& id, long long account, long long amount) {
    Connection connection = Take();
    json body = {{"id", id}, {"account", account}, {"amount", amount}};
    auto result = connection.client->Post("/v1/payments", body.dump(), "application/json");
    if (result) GiveBack(std::move(connection));  // a broken connection is not reused
    return ReadResult(result);
}

PayoutResult PayoutClient::Resolve(const std::string& id) {
    Connection connection = Take();
    auto result = connection.client->Post("/v1/payments/" + id + "/resolve", "", "application/json");
    if (result) GiveBack(std::move(connection));
    return ReadResult(result);
}

}  // namespace server
