// pentashot-payout: the stand-in for the Lightning payout provider, on loopback. Payments are keyed by the
// withdrawal id the game server sends: a second request with the same id returns the first result, and an
// id that was resolved before it arrived (the server asked about it after a crash) is never paid.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "server/payout_store.h"

namespace httplib {
class Server;
}

namespace server {

class PayoutAccounts;

struct PayoutConfig {
    std::string listen = "127.0.0.1";
    int port = 8788;
    std::string dataDir = ".";
    // How long a login's one-time code can be exchanged.
    long long loginCodeTtlSeconds = 60;
    // Switches for tests, also settable at run time through POST /v1/switches.
    bool fail = false;        // refuse every new payment
    long long slowMs = 0;     // wait this long before a new payment is made
    long long timeoutMs = 0;  // make the payment, then wait this long before answering
};

struct PayoutFlags {
    PayoutConfig config;
    bool help = false;
    std::string error;
};
PayoutFlags ParsePayoutFlags(const std::vector<std::string>& args);

class PayoutService {
  public:
    explicit PayoutService(const PayoutConfig& config);
    ~PayoutService();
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
    int listenSocket_ = -1;
};

}  // namespace server
