// The server programs' settings: each a named setter, read from a JSON file (--config FILE) and then from
// flags, which win, with the payout key last from its environment variable. A key is named in an error,
// never shown.
#pragma once

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "server/common/payout_key.h"

namespace server {

// Maps setting names to functions that check a text value and store it in one member of Config.
// ApplyFile and ReadFlags share the table, so a setting has the same name and the same checks in
// the file and on the command line. A setter returns false for a bad value and then leaves the
// member as it was.
template <class Config>
struct FlagTable {
    using Setter = std::function<bool(Config&, const std::string&)>;
    std::map<std::string, Setter> setters;
    std::vector<std::string> switches;  // flags that take no value: "--name" sets the setting to "true"
    // The member that ReadFlags may fill from the environment; null when the program has no such
    // setting.
    std::string Config::*payoutKey = nullptr;

    static Setter Text(std::string Config::*member) {
        return [member](Config& c, const std::string& v) {
            c.*member = v;
            return true;
        };
    }
    template <class N>
    static Setter Number(N Config::*member, long long min, long long max) {
        // The whole text must be one decimal number: "80x" stops short of the end and is refused,
        // as is a number too large for long long. The range must itself fit N, since the cast
        // below does not check.
        return [member, min, max](Config& c, const std::string& v) {
            long long n = 0;
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            if (ec != std::errc() || end != v.data() + v.size() || n < min || n > max) return false;
            c.*member = static_cast<N>(n);
            return true;
        };
    }
    static Setter Flag(bool Config::*member) {
        return [member](Config& c, const std::string& v) {
            if (v != "true" && v != "false") return false;
            c.*member = v == "true";
            return true;
        };
    }
    // Holds the file and flag values to the rule that ReadFlags applies to the environment's
    // value.
    static Setter Key(std::string Config::*member) {
        return [member](Config& c, const std::string& v) {
            if (!IsPayoutKey(v)) return false;
            c.*member = v;
            return true;
        };
    }
};

struct FlagsRead {
    bool help = false;
    std::string error;  // empty when the settings were good
};

namespace flags_detail {

// Both error paths pass a refused value through here, so a mistyped key does not reach the
// message.
inline std::string Shown(const std::string& name, const std::string& value) {
    return name == "payout-key" ? std::string("(hidden)") : value;
}

// Returns the error text, or an empty string on success. It stops at the first bad entry, and
// settings stored before that stay in config.
template <class Config>
std::string ApplyFile(const FlagTable<Config>& table, Config& config, const std::string& path) {
    std::ifstream in(path);
    if (!in) return "cannot read the configuration file " + path;
    nlohmann::json json;
    try {
        // Comments let an example file explain each key.
        json = nlohmann::json::parse(in, nullptr, true, /*ignore_comments=*/true);
    } catch (const nlohmann::json::parse_error& e) {
        return path + ": " + e.what();
    }
    if (!json.is_object()) return path + ": the configuration must be a JSON object";
    for (const auto& [key, value] : json.items()) {
        auto setter = table.setters.find(key);
        if (setter == table.setters.end()) return path + ": unknown key \"" + key + "\"";
        // Setters take text, so other JSON types are passed as written: 8080 becomes "8080" and
        // true becomes "true". A string is taken without its quotes, which dump would keep.
        std::string text = value.is_string() ? value.template get<std::string>() : value.dump();
        if (!setter->second(config, text))
            return path + ": bad value for \"" + key + "\": " + Shown(key, text);
    }
    return {};
}

}  // namespace flags_detail

// Flags are "--name value" or "--name=value"; "--help" and "-h" ask for the help text.
template <class Config>
FlagsRead ReadFlags(const FlagTable<Config>& table, const std::vector<std::string>& args, Config& config) {
    FlagsRead read;
    // The file first, so flags given beside it win.
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "--config") {
            read.error = flags_detail::ApplyFile(table, config, args[i + 1]);
            if (!read.error.empty()) return read;
        }
    }
    // Later flags overwrite earlier ones. Asking for help does not end the loop, so a bad flag
    // after it is still reported.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            read.help = true;
            continue;
        }
        if (arg.rfind("--", 0) != 0) {
            read.error = "unexpected argument " + arg;
            return read;
        }
        std::string name = arg.substr(2), value;
        auto eq = name.find('=');
        // The name still carries any "=value" here, so "--name=false" does not match a switch and
        // keeps its own value.
        bool isSwitch = false;
        for (const auto& s : table.switches)
            isSwitch |= s == name;
        // Splits at the first '=', so the value may contain more of them: "a=b=c" gives name "a"
        // and value "b=c".
        if (eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        } else if (isSwitch) {
            value = "true";
        } else if (i + 1 < args.size()) {
            // Steps over the value too, or the next round would take it for an argument of its
            // own.
            value = args[++i];
        } else {
            read.error = arg + " needs a value";
            return read;
        }
        // The first loop has already applied the file. The flag is still parsed here so that its
        // path is consumed.
        if (name == "config") continue;
        auto setter = table.setters.find(name);
        if (setter == table.setters.end()) {
            read.error = "unknown flag --" + name + " (see --help)";
            return read;
        }
        if (!setter->second(config, value)) {
            read.error = "bad value for --" + name + ": " + flags_detail::Shown(name, value);
            return read;
        }
    }
    // Still empty means that neither the file nor a flag gave a key. An environment variable that
    // is set but empty counts as not set.
    if (table.payoutKey && (config.*table.payoutKey).empty()) {
        if (const char* env = std::getenv(kPayoutKeyEnvironment); env && *env) {
            if (!IsPayoutKey(env)) {
                read.error = std::string(kPayoutKeyEnvironment) +
                             " is not a payout key (printable ASCII without spaces, at most 512)";
                return read;
            }
            config.*table.payoutKey = env;
        }
    }
    return read;
}

}  // namespace server
