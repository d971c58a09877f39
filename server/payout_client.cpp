#include "server/payout_client.h"

#include <httplib.h>

#include <map>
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

PayoutResult PayoutClient::Pay(const std::string& id, long long account, long long amount) {
    // One kept-alive connection per worker thread and provider address.
    thread_local std::map<std::string, std::unique_ptr<httplib::Client>> clients;
    auto& client = clients[url_ + "#" + std::to_string(timeoutMs_)];
    if (!client) {
        client = std::make_unique<httplib::Client>(url_);
        auto timeout = std::chrono::milliseconds(timeoutMs_);
        client->set_connection_timeout(timeout);
        client->set_read_timeout(timeout);
        client->set_write_timeout(timeout);
        client->set_keep_alive(true);
        client->set_tcp_nodelay(true);
    }
    json body = {{"id", id}, {"account", account}, {"amount", amount}};
    auto result = client->Post("/v1/payments", body.dump(), "application/json");
    if (!result) client.reset();  // a broken connection is not reused
    return ReadResult(result);
}

PayoutResult PayoutClient::Resolve(const std::string& id) {
    httplib::Client client(url_);
    auto timeout = std::chrono::milliseconds(timeoutMs_);
    client.set_connection_timeout(timeout);
    client.set_read_timeout(timeout);
    client.set_tcp_nodelay(true);
    return ReadResult(client.Post("/v1/payments/" + id + "/resolve", "", "application/json"));
}

}  // namespace server
