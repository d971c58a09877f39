// The game server's side of the payout provider. Its address comes from configuration, so a real
// provider's adapter can take the stand-in's place behind the same three answers. Every call carries the
// provider's API key as a bearer token.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace httplib {
class Client;
class Result;
}  // namespace httplib

namespace server {

struct PayoutResult {
    enum class Outcome { Paid, Failed, Unknown };  // Unknown: no answer; the payment may or may not exist
    Outcome outcome = Outcome::Unknown;
    std::string message;
};

class PayoutClient {
  public:
    // `url` as "http://host:port"; `key` the provider's API key; `timeoutMs` bounds each call.
    PayoutClient(const std::string& url, const std::string& key, long long timeoutMs);
    ~PayoutClient();
    // Sends the payment. Safe to repeat with the same id, but the server sends each id once.
    PayoutResult Pay(const std::string& id, long long account, long long amount);
    // Asks about an id without paying it; an id the provider never saw is closed as failed.
    PayoutResult Resolve(const std::string& id);

  private:
    struct Connection {
        std::unique_ptr<httplib::Client> client;
        std::chrono::steady_clock::time_point lastUsed;
    };
    Connection Take();
    void GiveBack(Connection connection);

    PayoutResult Read(const httplib::Result& res, bool refusalMeansUnpaid);

    std::string url_;
    std::string key_;
    long long timeoutMs_;
    std::atomic<bool> warnedKey_{false};
    std::mutex idleMutex_;
    std::vector<Connection> idle_;  // most recently used last
};

}  // namespace server
