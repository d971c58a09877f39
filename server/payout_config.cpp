/*
 * Builds the payout service's configuration from a JSON file, the command line and the
 * environment, and reports the first problem as text instead of throwing. One table maps a
 * setting's name to a function that checks and stores its value; the file and the flags both go
 * through it, so names and ranges agree. The file is applied first and the flags over it, and the
 * environment supplies the key only when neither gave one.
 */
#include "server/payout_config.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>

#include <nlohmann/json.hpp>

#include "server/payout_key.h"

namespace server {
namespace {

// The whole text must be one decimal number. from_chars takes no leading space or plus sign, and
// the end check refuses a tail: "80x" stops at the x and fails. Empty text and values too large
// for long long fail through ec.
bool ReadInt(const std::string& text, long long& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

using Setter = std::function<bool(PayoutConfig&, const std::string&)>;

// Makes a setter for a long long member with inclusive bounds. The member is written only after
// the check, so a refused value leaves the earlier one in place.
Setter Number(long long PayoutConfig::*member, long long min, long long max) {
    return [member, min, max](PayoutConfig& c, const std::string& v) {
        long long n = 0;
        if (!ReadInt(v, n) || n < min || n > max) return false;
        c.*member = n;
        return true;
    };
}

// The map is built on the first call and shared from then on. Callers compare a find result with
// end() from another call, which is valid only because both calls return this same object.
const std::map<std::string, Setter>& Setters() {
    static const std::map<std::string, Setter> setters = {
        {"listen",
         [](PayoutConfig& c, const std::string& v) {
             c.listen = v;
             return true;
         }},
        {"port",
         [](PayoutConfig& c, const std::string& v) {
             long long n = 0;
             // The upper bound makes the cast to int lossless; 0 passes because it asks for a free
             // port.
             if (!ReadInt(v, n) || n < 0 || n > 65535) return false;
             c.port = static_cast<int>(n);
             return true;
         }},
        {"data-dir",
         [](PayoutConfig& c, const std::string& v) {
             c.dataDir = v;
             return true;
         }},
        {"payout-key",
         [](PayoutConfig& c, const std::string& v) {
             if (!IsPayoutKey(v)) return false;
             c.apiKey = v;
             return true;
         }},
        {"login-code-ttl", Number(&PayoutConfig::loginCodeTtlSeconds, 1, 3600)},
        {"slow-ms", Number(&PayoutConfig::slowMs, 0, 600000)},
        {"timeout-ms", Number(&PayoutConfig::timeoutMs, 0, 600000)},
        {"fail",
         [](PayoutConfig& c, const std::string& v) {
             // Only these exact words count. A JSON true arrives here as the text "true", while
             // the bare --fail flag is handled before the table is consulted.
             if (v != "true" && v != "false") return false;
             c.fail = v == "true";
             return true;
         }},
        // Accepted beside the game server's flags; the payout service keeps no access log.
        {"access-log", [](PayoutConfig&, const std::string&) { return true; }},
    };
    return setters;
}

// Key values are never echoed back in an error: a bad key is named, not shown.
std::string Shown(const std::string& name, const std::string& value) {
    return name == "payout-key" ? std::string("(hidden)") : value;
}

// Returns an empty string on success. Settings are stored as they are met, so after an error the
// configuration may be partly changed and the caller has to give up on it.
std::string ApplyFile(PayoutConfig& config, const std::string& path) {
    std::ifstream in(path);
    if (!in) return "cannot read the configuration file " + path;
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(in);
    } catch (const nlohmann::json::parse_error& e) {
        return path + ": " + e.what();
    }
    if (!json.is_object()) return path + ": the configuration must be a JSON object";
    for (const auto& [key, value] : json.items()) {
        auto setter = Setters().find(key);
        if (setter == Setters().end()) return path + ": unknown key \"" + key + "\"";
        // A string is taken bare because dump() would add quotes. Other values become their JSON
        // text, so 8788 and "8788" both set the port, while 1.5 is refused by the number check.
        std::string text = value.is_string() ? value.get<std::string>() : value.dump();
        if (!setter->second(config, text))
            return path + ": bad value for \"" + key + "\": " + Shown(key, text);
    }
    return {};
}

}  // namespace

PayoutFlags ParsePayoutFlags(const std::vector<std::string>& args) {
    PayoutFlags parsed;
    // The file gets a pass of its own so that flags win wherever --config stands: "--port 9000
    // --config f" keeps 9000 even if f sets a port. A --config without a value falls outside this
    // loop and is reported by the next one.
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "--config") {
            parsed.error = ApplyFile(parsed.config, args[i + 1]);
            if (!parsed.error.empty()) return parsed;
        }
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on, so help and error can both be set; main looks at help first.
            parsed.help = true;
            continue;
        }
        // Handled before the name and value rule below, since this flag takes no value: in "--fail
        // true" the "true" is an unexpected argument.
        if (arg == "--fail") {
            parsed.config.fail = true;
            continue;
        }
        if (arg.rfind("--", 0) != 0 || i + 1 >= args.size()) {
            parsed.error = "unexpected argument " + arg + " (see --help)";
            return parsed;
        }
        std::string name = arg.substr(2), value = args[++i];
        // Already applied in the first pass; applying it again here would override flags that
        // stand before it.
        if (name == "config") continue;
        auto setter = Setters().find(name);
        if (setter == Setters().end() || !setter->second(parsed.config, value)) {
            parsed.error = "unknown flag or bad value: " + arg + " " + Shown(name, value) + " (see --help)";
            return parsed;
        }
    }
    if (parsed.config.apiKey.empty()) {
        // An empty variable counts as unset. A malformed one is an error that names the variable
        // but not its value.
        if (const char* env = std::getenv(kPayoutKeyEnvironment); env && *env) {
            if (!IsPayoutKey(env)) {
                parsed.error = std::string(kPayoutKeyEnvironment) +
                               " is not a payout key (printable ASCII without spaces, at most 512)";
                return parsed;
            }
            parsed.config.apiKey = env;
        }
    }
    return parsed;
}

// Defaults are written out by hand here, so a change to those in PayoutConfig must be repeated in
// this text.
std::string PayoutHelpText() {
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
  --slow-ms N          wait N ms before making a new payment
  --timeout-ms N       make the payment, then wait N ms before answering
Every /v1/ route but /v1/health needs "Authorization: Bearer KEY"; the login page (/login) is open.
The switches can be changed at run time: POST /v1/switches {"fail", "slowMs", "timeoutMs"}.
)";
}

}  // namespace server
