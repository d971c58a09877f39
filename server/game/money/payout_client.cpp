#include "server/game/money/payout_client.h"

#include <httplib.h>

#include <cstdio>
#include <memory>

#include <nlohmann/json.hpp>

namespace server {

using nlohmann::json;

PayoutResult PayoutClient::Read(const httplib::Result& res, bool refusalMeansUnpaid) {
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
    if (res->status == 401 || res->status == 403) {
        // A refused key changes nothing at the provider: a new payment was not made, but an earlier one
        // asked about may have been, so only a payment counts it as failed.
        if (refusalMeansUnpaid) result.outcome = PayoutResult::Outcome::Failed;
        result.message = "the payout service refused this server's key";
        if (!warnedKey_.exchange(true))
            std::fprintf(stderr,
                         "pentashot-server: the payout service refused this server's key (--payout-key, "
                         "\"payout-key\" in --config, or PENTASHOT_PAYOUT_KEY)\n");
    }
    if (result.message.empty()) result.message = "the payout service answered " + std::to_string(res->status);
    return result;
}

PayoutClient::PayoutClient(const std::string& url, const std::string& key, long long timeoutMs)
    : url_(url), key_(key), timeoutMs_(timeoutMs) {}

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
    if (!key_.empty()) c.client->set_bearer_token_auth(key_);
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
    return Read(result, true);
}

PayoutResult PayoutClient::Resolve(const std::string& id) {
    Connection connection = Take();
    auto result = connection.client->Post("/v1/payments/" + id + "/resolve", "", "application/json");
    if (result) GiveBack(std::move(connection));
    return Read(result, false);
}

}  // namespace server
