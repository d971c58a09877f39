// Helpers of the tests that claim runs: a claim as the game sends it, a verifier that replays nothing and
// takes every record for what its claim says (the tests of the server's books; the replay's own tests
// play records for real), and a verified score written as a fixture.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "server/common/base64.h"
#include "server/common/clock.h"
#include "server/db/database.h"
#include "server/game/config.h"
#include "server/game/proof/claim_queue.h"
#include "server_harness.h"

namespace servertest {

// The server's database as the test sees it, beside the server.
inline std::unique_ptr<server::Database> OpenDatabaseOf(const server::ServerConfig& config) {
    if (!config.database.empty()) return server::OpenPostgres(config.database);
    return server::OpenSqlite((std::filesystem::path(config.dataDir) / "pentashot-server.sqlite3").string());
}

inline json ClaimArgs(const std::string& run, int level = 1, bool won = true,
                      const std::string& record = "a run's record") {
    return {{"runId", run},
            {"level", level},
            {"record", server::Base64Encode(record)},
            {"result", {{"won", won}, {"wavesCleared", won ? 3 : 1}, {"coins", 12}}}};
}

inline Response Claim(ApiClient& api, const Player& p, const json& args, const std::string& key) {
    return api.Post("/v1/functions/claimRun", args, p.session, key);
}

// A new run of `p`, claimed as won.
inline Response ClaimNewWin(ApiClient& api, const Player& p, const std::string& key, int level = 1) {
    return Claim(api, p, ClaimArgs(StartRun(api, p, "run-" + key), level), key);
}

inline server::proof::Replayed AsClaimed(const server::proof::PendingClaim& claim) {
    return {true, "", claim.won, claim.wavesCleared, claim.coins};
}

// Verifies every pending claim as its claim says, with the server's clock offset; returns how many.
// Without a cap, the servers' own from the database.
inline int VerifyAsClaimed(server::Database& db, std::optional<long long> dailyCap = std::nullopt,
                           long long clockOffset = 0) {
    server::ServerClock clock(clockOffset);
    server::proof::ClaimQueue queue(db, clock, 30000);
    int total = 0;
    while (int n = queue.RunOnce(AsClaimed, {dailyCap, 1}, 100))
        total += n;
    return total;
}

inline void SupportScore(server::Database& db, long long account, long long value) {
    db.Exec(
        "INSERT INTO verified_scores (account_id, statistic, value, run_id, updated_at, changed_ms) VALUES "
        "(?,"
        " 'PlayerScore', ?, 'fixture', 0, 0) ON CONFLICT (account_id, statistic) DO UPDATE SET"
        " value = excluded.value",
        {account, value});
}

}  // namespace servertest
