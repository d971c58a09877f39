// pentashot-payout: the stand-in for the Lightning payout provider, on loopback. Payments are keyed by the
// withdrawal id the game server sends: a second request with the same id returns the first result, and an
// id that was resolved before it arrived (the server asked about it after a crash) is never paid. Every
// API route answers only the game server's bearer key; the browser's login page is open.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "server/common/listen_queue.h"
#include "server/payout/payout_config.h"
#include "server/payout/payout_store.h"

namespace httplib {
class Server;
}

namespace server {

class PayoutAccounts;

class PayoutService {
  public:
    // Without `config.apiKey` the key kept in the data folder is used, made there at the first start.
    explicit PayoutService(const PayoutConfig& config);
    ~PayoutService();
    const std::string& apiKey() const { return config_.apiKey; }
    int Bind();
    bool Run();
    void Stop();

    // {"status": "paid"|"failed", ...} for a payment request, stored under its id.
    nlohmann::json Pay(const std::string& id, long long account, long long amount);
    // The stored result, or status "unknown".
    nlohmann::json Status(const std::string& id);
    // Like Status, but an unknown id is closed as "void" so a late request with it is refused.
    nlohmann::json Resolve(const std::string& id);

  private:
    void Routes();

    PayoutConfig config_;
    std::unique_ptr<PayoutStore> store_;
    std::atomic<bool> fail_;
    std::atomic<long long> slowMs_, timeoutMs_;
    std::unique_ptr<httplib::Server> http_;
    std::unique_ptr<PayoutAccounts> accounts_;  // the login's accounts and codes, in their own file
    ListenQueue listenQueue_;
};

}  // namespace server
