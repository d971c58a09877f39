/*
 * Turns the command line, an optional JSON file and one environment variable into a ServerConfig.
 * Each setting has one entry in Setters(), a function that checks a text and stores it, and both
 * ParseFlags and ApplyFile go through that table, so a key has the same name and limits in either
 * place. A flag beats the file, and the file beats the environment, which is read only for the
 * payout key. Errors come back as text in ParsedFlags::error, and the first one ends the parsing.
 */
#include "server/config.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "server/payout_key.h"

namespace server {
namespace {

// The whole text must be one decimal number: from_chars takes no leading space or plus sign and
// reports overflow through ec, and the end check refuses leftovers. "-60" gives -60, while "12x"
// stops at the x and fails.
bool ReadInt(const std::string& text, long long& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

using Setter = std::function<bool(ServerConfig&, const std::string&)>;

Setter Text(std::string ServerConfig::*member) {
    return [member](ServerConfig& c, const std::string& v) {
        c.*member = v;
        return true;
    };
}

// Both limits are inclusive and are checked as long long before the cast, so they must fit N,
// because the cast itself checks nothing. With port's limits 0 and 65535, "65535" is stored and
// "65536" is refused, leaving the member as it was.
template <class N>
Setter Number(N ServerConfig::*member, long long min, long long max) {
    return [member, min, max](ServerConfig& c, const std::string& v) {
        long long n = 0;
        if (!ReadInt(v, n) || n < min || n > max) return false;
        c.*member = static_cast<N>(n);
        return true;
    };
}

// Built at the first call and shared after that. The entries hold pointers to members, not to one
// object, so they work on whichever ServerConfig is passed. The LL in the clock-offset limits
// matters: 100 * 365 * 86400 is 3153600000, more than a 32-bit int holds.
const std::map<std::string, Setter>& Setters() {
    static const std::map<std::string, Setter> setters = {
        {"listen", Text(&ServerConfig::listen)},
        {"port", Number(&ServerConfig::port, 0, 65535)},
        {"data-dir", Text(&ServerConfig::dataDir)},
        {"database", Text(&ServerConfig::database)},
        {"rank-index", Text(&ServerConfig::rankIndex)},
        {"clock-offset",
         Number(&ServerConfig::clockOffsetSeconds, -100LL * 365 * 86400, 100LL * 365 * 86400)},
        {"threads", Number(&ServerConfig::threads, 1, 4096)},
        {"max-body", Number(&ServerConfig::maxBodyBytes, 256, 64LL << 20)},
        {"session-ttl", Number(&ServerConfig::sessionTtlSeconds, 1, 365LL * 86400)},
        {"daily-cap", Number(&ServerConfig::dailyGrantCap, 0, 1LL << 40)},
        {"max-score", Number(&ServerConfig::maxScore, 0, 1LL << 53)},
        {"read-timeout", Number(&ServerConfig::readTimeoutSeconds, 1, 3600)},
        {"access-log", Text(&ServerConfig::accessLog)},
        {"payout", Text(&ServerConfig::payoutUrl)},
        {"payout-key",
         [](ServerConfig& c, const std::string& v) {
             if (!IsPayoutKey(v)) return false;
             c.payoutKey = v;
             return true;
         }},
        {"payout-timeout-ms", Number(&ServerConfig::payoutTimeoutMs, 1, 600000)},
        {"withdraw-limit", Number(&ServerConfig::withdrawLimit, 0, 1LL << 40)},
        {"wheel-table", Text(&ServerConfig::wheelTable)},
        {"wheel-point-spins", Number(&ServerConfig::wheelPointSpins, 0, 1LL << 40)},
    };
    return setters;
}

// A key is named in an error, never shown.
std::string Shown(const std::string& name, const std::string& value) {
    return name == "payout-key" ? std::string("(hidden)") : value;
}

// Returns an empty string on success, otherwise the message for the user. Settings are stored one
// by one, so those handled before a bad key stay in config, and the caller must not use it after
// an error.
std::string ApplyFile(ServerConfig& config, const std::string& path) {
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
        // Setters take text, so a JSON number is turned back into it: 8787 becomes "8787" and
        // passes as a flag's value would, while 1.5 becomes "1.5" and a numeric setter refuses it.
        std::string text = value.is_string() ? value.get<std::string>() : value.dump();
        if (!setter->second(config, text))
            return path + ": bad value for \"" + key + "\": " + Shown(key, text);
    }
    return {};
}

}  // namespace

ParsedFlags ParseFlags(const std::vector<std::string>& args) {
    ParsedFlags parsed;
    // The file first, so flags given beside it win.
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "--config") {
            parsed.error = ApplyFile(parsed.config, args[i + 1]);
            if (!parsed.error.empty()) return parsed;
        }
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            parsed.help = true;
            continue;
        }
        if (arg.rfind("--", 0) != 0) {
            parsed.error = "unexpected argument " + arg;
            return parsed;
        }
        std::string name = arg.substr(2), value;
        // Only the first = splits, so a value may hold more of them: --database=a=b gives the name
        // database and the value a=b.
        auto eq = name.find('=');
        if (eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        } else if (i + 1 < args.size()) {
            // The next argument is the value whatever it starts with, which lets --clock-offset
            // -60 through; moving i past it keeps the loop from reading it as a flag.
            value = args[++i];
        } else {
            parsed.error = arg + " needs a value";
            return parsed;
        }
        if (name == "config") continue;
        auto setter = Setters().find(name);
        if (setter == Setters().end()) {
            parsed.error = "unknown flag --" + name + " (see --help)";
            return parsed;
        }
        if (!setter->second(parsed.config, value)) {
            parsed.error = "bad value for --" + name + ": " + Shown(name, value);
            return parsed;
        }
    }
    // An empty key means that neither a flag nor the file gave one; only then does the variable
    // count. It does not pass through the table's setter, so it is checked here, and the message
    // names the variable without its value.
    if (parsed.config.payoutKey.empty()) {
        if (const char* env = std::getenv(kPayoutKeyEnvironment); env && *env) {
            if (!IsPayoutKey(env)) {
                parsed.error = std::string(kPayoutKeyEnvironment) +
                               " is not a payout key (printable ASCII without spaces, at most 512)";
                return parsed;
            }
            parsed.config.payoutKey = env;
        }
    }
    return parsed;
}

// The defaults are written out by hand, apart from the limits in Setters(), so a new setting has
// to be added in both places.
std::string HelpText() {
    return R"(pentashot-server: the game's back end (accounts, points, leaderboards, time).

  --port P            port to listen on (default 8787; 0 picks a free one, printed at start)
  --listen ADDR       address to listen on (default 127.0.0.1)
  --data-dir DIR      folder of the SQLite database "pentashot-server.sqlite3" (default .)
  --database URL      postgresql://user@host:port/db to keep everything in PostgreSQL instead
  --rank-index URL    redis://host:port[/key] to rank in a Redis sorted set (several servers, one database)
  --config FILE       JSON object with any of these keys ("port": 8787, "data-dir": "..."); flags win
  --threads N         worker threads, at least the keep-alive clients at once (default 64)
  --max-body BYTES    largest request body accepted (default 16384)
  --session-ttl S     seconds a session token lives (default 86400)
  --daily-cap N       points an account can be granted per UTC day (default 50)
  --payout URL        the payout provider, http://host:port (default http://127.0.0.1:8788)
  --payout-key KEY    the payout provider's bearer key (else the file's "payout-key", else the variable
                      PENTASHOT_PAYOUT_KEY; a flag shows in the process list, so prefer those two)
  --payout-timeout-ms N  how long one payout call may take (default 5000)
  --withdraw-limit N  satoshis an account can withdraw per UTC day (default 200)
  --wheel-table FILE  the lucky wheel's table (default the game's content/Daily/LuckyWheel.json)
  --wheel-point-spins N  wheel spins per account and UTC day that can land on points; later spins
                      land on the other pieces (default 3)
  --max-score N       highest score UpdateHighScore accepts (default 1000000000)
  --read-timeout S    seconds to wait for a request (default 5)
  --clock-offset S    shift the server's clock by S seconds (tests)
  --access-log WHERE  "-" standard output (default), "off", or a file; one JSON line per request
  --help              this text

SIGTERM or SIGINT stops it after the requests in progress are answered.
)";
}

}  // namespace server
