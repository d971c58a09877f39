// How pentashot-payout is run: flags, optionally over a JSON file of the same keys, and the API key.
#pragma once

#include <string>
#include <vector>

namespace server {

struct PayoutConfig {
    std::string listen = "127.0.0.1";
    int port = 8788;
    std::string dataDir = ".";
    // The bearer key the game server must send. Empty: PENTASHOT_PAYOUT_KEY, else the key kept in the data
    // folder (made at the first start).
    std::string apiKey;
    // How long a login's one-time code can be exchanged.
    long long loginCodeTtlSeconds = 60;
    // Switches for tests, also settable at run time through POST /v1/switches.
    bool fail = false;        // refuse every new payment
    long long slowMs = 0;     // wait this long before a new payment is made or a login code traded
    long long timeoutMs = 0;  // make the payment, then wait this long before answering
};

struct PayoutFlags {
    PayoutConfig config;
    bool help = false;
    std::string error;
};
// Reads --config FILE first, so flags beside it win; PENTASHOT_PAYOUT_KEY fills the key when neither
// names one.
PayoutFlags ParsePayoutFlags(const std::vector<std::string>& args);
std::string PayoutHelpText();

}  // namespace server
