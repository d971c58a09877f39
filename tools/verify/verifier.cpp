#include "verifier.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include "rules/level_tables.h"
#include "server/common/clock.h"

namespace verify {

std::unique_ptr<server::Database> OpenDatabase(const VerifierConfig& config) {
    if (config.database.empty()) {
        auto db =
            server::OpenSqlite((std::filesystem::path(config.dataDir) / "pentashot-server.sqlite3").string());
        // A verdict lost to a power cut is written again: its claim is still pending, and its grant went
        // with it. The server's next synced commit (a withdrawal's among them) makes it durable first.
        db->Exec("PRAGMA synchronous=NORMAL");
        return db;
    }
    if (!server::IsPostgresUrl(config.database))
        throw server::DatabaseError("--database must be a postgresql:// address: " + config.database, false);
    return server::OpenPostgres(config.database);
}

Verifier::Verifier(VerifierConfig config, server::proof::Replayer replay)
    : config_(std::move(config)), replay_(std::move(replay)) {}

long long Verifier::Run(const std::atomic<bool>& stop) {
    std::atomic<long long> written{0};
    std::vector<std::thread> threads;
    server::proof::GrantRules rules;
    if (config_.dailyGrantCap >= 0) rules.dailyCap = config_.dailyGrantCap;
    rules.levels = {ps::kLastMapLevel, ps::kFirstDailyLevel};
    for (int t = 0; t < config_.threads; ++t)
        threads.emplace_back([&] {
            server::ServerClock clock(config_.clockOffsetSeconds);
            std::unique_ptr<server::Database> db;
            while (!stop) {
                try {
                    if (!db) db = OpenDatabase(config_);
                    server::proof::ClaimQueue queue(*db, clock, config_.leaseMs);
                    if (int n = queue.RunOnce(replay_, rules, 1)) {
                        written += n;
                        continue;
                    }
                } catch (const std::exception& e) {
                    // The database went away or refused: the claim's lease runs out and it is taken again.
                    std::fprintf(stderr, "pentashot-verify: %s\n", e.what());
                    db.reset();
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(config_.pollMs));
            }
        });
    for (auto& t : threads)
        t.join();
    return written;
}

}  // namespace verify
