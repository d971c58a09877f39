// The cluster tests: one PostgreSQL, one Redis and one payout stand-in for the whole binary.
#include <gtest/gtest.h>

#include <cstdio>

#include "cluster.h"
#include "support/temp_dir.h"

namespace servertest {
namespace {
// main builds the PostgreSQL, Redis and payout processes, records them in this one object, and
// only then runs the tests, which reach them through Services(). FreshConfig depends on that
// order: it asks services.postgres for a new database on each call, so the pointer must be set
// first.
ClusterServices services;
}

ClusterServices& Services() {
    return services;
}

Backend CurrentBackend() {
    return Backend::Postgres;
}

server::ServerConfig FreshConfig(const std::filesystem::path& dir) {
    server::ServerConfig config;
    config.dataDir = dir.string();
    config.database = services.postgres->CreateDatabase();
    return config;
}

}  // namespace servertest

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!servertest::PostgresInstance::Available() || !servertest::RedisInstance::Available()) {
        std::printf("SKIPPED: PostgreSQL 15 (package postgresql) and redis-server are both needed\n");
        return 77;
    }
    servertest::PostgresInstance postgres;
    servertest::RedisInstance redis;
    testsupport::TempDir payoutDir("pentashot-cluster-payout");
    auto& s = servertest::Services();
    s.postgres = &postgres;
    s.redis = &redis;
    s.payoutDir = payoutDir.path().string();
    s.payout = std::make_unique<servertest::ServerProcess>(
        std::vector<std::string>{"--data-dir", s.payoutDir}, servertest::PayoutExecutable());
    s.payoutPort = s.payout->port();
    int result = RUN_ALL_TESTS();
    // The global outlives main's locals, so the payout process is released here, before payoutDir
    // is destroyed on return.
    s.payout.reset();
    return result;
}
