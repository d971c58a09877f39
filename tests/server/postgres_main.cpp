// The API tests again on a throw-away PostgreSQL 15 started here, one fresh database per test.
#include <gtest/gtest.h>

#include <cstdio>

#include "server_harness.h"

namespace servertest {
namespace {
// Points at an object on main's stack, so it is valid only while RUN_ALL_TESTS runs.
PostgresInstance* instance = nullptr;
}

Backend CurrentBackend() {
    return Backend::Postgres;
}

server::ServerConfig FreshConfig(const std::filesystem::path& dir) {
    server::ServerConfig config;
    config.dataDir = dir.string();
    config.database = instance->CreateDatabase();
    return config;
}

}  // namespace servertest

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!servertest::PostgresInstance::Available()) {
        std::printf(
            "SKIPPED: the PostgreSQL 15 server binaries (/usr/lib/postgresql/15/bin, package postgresql) "
            "are not installed\n");
        // Neither 0 nor the 1 of a failed test run, so a missing package reads as neither.
        return 77;
    }
    // Its destructor stops the cluster after the last test, before main has returned.
    servertest::PostgresInstance postgres;
    servertest::instance = &postgres;
    return RUN_ALL_TESTS();
}
