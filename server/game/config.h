// How the server is run: flags, optionally over a JSON file of the same keys.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "server/game/storage/shared_settings.h"

#ifndef PENTASHOT_SOURCE_CONTENT_DIR
#define PENTASHOT_SOURCE_CONTENT_DIR "content"
#endif

namespace server {

struct ServerConfig {
    std::string listen = "127.0.0.1";
    int port = 8787;            // 0 picks a free port
    std::string dataDir = ".";  // where the SQLite database lives
    std::string database;       // empty: SQLite in dataDir; "postgresql://...": PostgreSQL
    std::string rankIndex;      // empty: in process; "redis://host:port[/key]": a Redis sorted set
    long long clockOffsetSeconds = 0;
    int threads = 64;  // at least the number of keep-alive clients expected at once
    long long maxBodyBytes = 16 * 1024;
    long long sessionTtlSeconds = 24 * 3600;
    long long dailyGrantCap = kDefaultDailyGrantCap;  // points one account can be granted per UTC day
    long long maxScore = 1000000000;
    int readTimeoutSeconds = 5;
    std::string accessLog = "-";                      // "-" standard output, "off", or a file
    std::string payoutUrl = "http://127.0.0.1:8788";  // the payout provider (pentashot-payout here)
    // The payout provider's bearer key: --payout-key, the file's "payout-key", else PENTASHOT_PAYOUT_KEY.
    std::string payoutKey;
    long long payoutTimeoutMs = 5000;
    long long withdrawLimit =
        200;  // satoshis one payout account (all game accounts linked to it) can withdraw per UTC day
    // The lucky wheel's table, the game's own content file unless another is named.
    std::string wheelTable = PENTASHOT_SOURCE_CONTENT_DIR "/Daily/LuckyWheel.json";
    long long wheelPointSpins = 3;  // wheel spins per account and UTC day that can land on points
    // The operators' console: "HOST:PORT" of its own listener (empty: off), and the admin password's
    // digest (server/game/console/admin_credential.h), read only from the --config file.
    std::string adminListen;
    std::string adminPasswordDigest;
    // How often this server asks the provider about pending withdrawals nobody is paying.
    long long settleIntervalMs = 2000;
    // How often it picks up other servers' name and score changes and checks the rank index.
    long long syncIntervalMs = 250;
    // How long a session checked against the database is trusted without asking again (a logout on
    // another server takes effect within it).
    long long sessionCacheMs = 1000;
    long long idempotencyTtlSeconds = 7 * 86400;  // how long a retry of a change still gets its first reply
    long long runTtlSeconds = 2 * 86400;          // how long a level's run id can be paid
    long long pruneIntervalSeconds = 600;
    // How long a claim is kept once its verdict is written (its status can be asked until then).
    long long claimRetentionSeconds = 30 * 86400;
    int metricsFromAnywhere = 0;  // 1: /metrics answers every address, not only loopback
    // Requests a second (and the burst above it) one source address, and one account, may send; 0: no
    // limit. Off by default: behind a load balancer every request comes from its address.
    long long addressRate = 0, addressBurst = 100;
    long long accountRate = 0, accountBurst = 50;
    // Proof of play: how long a ticket for offline play can be claimed, how many unused ones an account
    // may hold, and the largest run record a claim may carry (decoded bytes).
    long long ticketTtlSeconds = 7 * 86400;
    long long ticketStock = 20;
    long long maxRecordBytes = 64 * 1024;
    // Limits where money leaves: game accounts one payout account may be linked to, and new accounts per
    // hour one source address may create (bursts of --account-creation-burst above it; 0: no limit).
    long long linksPerPayoutAccount = 3;
    long long accountCreationPerHour = 0, accountCreationBurst = 5;
};

struct ParsedFlags {
    ServerConfig config;
    bool help = false;
    std::string error;  // empty when the flags were good
};

ParsedFlags ParseFlags(const std::vector<std::string>& args);
std::string HelpText();

}  // namespace server
