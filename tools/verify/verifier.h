// pentashot-verify's work: N threads, each with its own database connection, taking pending claims one
// at a time under a lease, replaying them and writing each verdict with its grant. Verifiers on other
// machines may share the same PostgreSQL queue.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "server/db/database.h"
#include "server/game/proof/claim_queue.h"

namespace verify {

struct VerifierConfig {
    std::string database;  // empty: SQLite in dataDir; "postgresql://...": PostgreSQL
    std::string dataDir = ".";
    std::string contentDir, wavesDir;  // the content the records are replayed on
    int threads = 4;
    long long leaseMs = 30000;     // longer than one replay may take
    long long pollMs = 100;        // how long an idle thread waits before asking the queue again
    long long dailyGrantCap = -1;  // -1: the servers' --daily-cap, read from the database
    long long maxRecordBytes = 64 * 1024;
    long long maxReplayMs = 5000;          // CPU time one replay may take
    long long maxFrames = 60LL * 60 * 30;  // frames one record may hold (half an hour)
    long long frameSlackSeconds = 5;       // beyond the time between a run's issue and its claim
    long long clockOffsetSeconds = 0;
};

// Opens the database the configuration names, the way the server does.
std::unique_ptr<server::Database> OpenDatabase(const VerifierConfig& config);

class Verifier {
  public:
    Verifier(VerifierConfig config, server::proof::Replayer replay);
    // Runs the threads until `stop` is set; returns the claims this process wrote verdicts for.
    long long Run(const std::atomic<bool>& stop);

  private:
    VerifierConfig config_;
    server::proof::Replayer replay_;
};

}  // namespace verify
