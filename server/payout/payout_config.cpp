/*
 * Turns command-line arguments into a PayoutConfig and supplies the help text. One table ties each
 * flag name to its handler, usually a config field with bounds for the numbers, and ReadFlags
 * works through the arguments against it. A new setting needs a field, a table row and a help
 * line, and nothing here checks that the three agree.
 */
#include "server/payout/payout_config.h"

#include "server/common/flag_table.h"

namespace server {
namespace {

using T = FlagTable<PayoutConfig>;

const T& Table() {
    // Built on the first call and shared read-only afterwards; the language runs this
    // initialisation once even when threads race to it.
    static const T table{
        {
            {"listen", T::Text(&PayoutConfig::listen)},
            {"port", T::Number(&PayoutConfig::port, 0, 65535)},
            {"data-dir", T::Text(&PayoutConfig::dataDir)},
            {"payout-key", T::Key(&PayoutConfig::apiKey)},
            {"login-code-ttl", T::Number(&PayoutConfig::loginCodeTtlSeconds, 1, 3600)},
            {"slow-ms", T::Number(&PayoutConfig::slowMs, 0, 600000)},
            {"timeout-ms", T::Number(&PayoutConfig::timeoutMs, 0, 600000)},
            {"fail", T::Flag(&PayoutConfig::fail)},
            // Accepted beside the game server's flags; the payout service keeps no access log.
            {"access-log", [](PayoutConfig&, const std::string&) { return true; }},
        },
        {"fail"},
        &PayoutConfig::apiKey,
    };
    return table;
}

}  // namespace

PayoutFlags ParsePayoutFlags(const std::vector<std::string>& args) {
    PayoutFlags parsed;
    // Values go straight into parsed.config, while help and error come back beside it. A caller
    // has to look at both before using the config, as main does.
    FlagsRead read = ReadFlags(Table(), args, parsed.config);
    parsed.help = read.help;
    parsed.error = read.error;
    return parsed;
}

std::string PayoutHelpText() {
    // The defaults in parentheses are typed out by hand and have to change together with the
    // initialisers in PayoutConfig.
    return R"(pentashot-payout: pays withdrawals by id on loopback, standing in for the payout provider
  --listen ADDR        address (127.0.0.1)
  --port N             port (8788; 0 picks a free one)
  --data-dir DIR       where pentashot-payout.sqlite3 and the generated key live (.)
  --config FILE        JSON object with any of these keys ("port": 8788, "payout-key": "..."); flags win
  --payout-key KEY     the bearer key the game server sends; without it PENTASHOT_PAYOUT_KEY, else the
                       key in DIR/payout-key, made at the first start (mode 0600). A flag shows in the
                       process list: prefer the variable or the file
  --login-code-ttl S   seconds a login's one-time code can be exchanged (60)
  --fail               refuse every new payment
  --slow-ms N          wait N ms before making a new payment or trading a login code
  --timeout-ms N       make the payment, then wait N ms before answering
Every /v1/ route but /v1/health needs "Authorization: Bearer KEY"; the login page (/login) is open.
The switches can be changed at run time: POST /v1/switches {"fail", "slowMs", "timeoutMs"}.
)";
}

}  // namespace server
