// The API tests with the leaderboard in a Redis sorted set (a redis-server started here), SQLite beside it.
#include <gtest/gtest.h>

#include <cstdio>

#include "server_harness.h"

namespace servertest {
namespace {
RedisInstance* instance = nullptr;
int databases = 0;
}  // namespace

Backend CurrentBackend() {
    return Backend::SqliteWithRedis;
}

server::ServerConfig FreshConfig(const std::filesystem::path& dir) {
    server::ServerConfig config;
    config.dataDir = dir.string();
    config.rankIndex =
        "redis://127.0.0.1:" + std::to_string(instance->port()) + "/test" + std::to_string(++databases);
    return config;
}

}  // namespace servertest

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!servertest::RedisInstance::Available()) {
        std::printf("SKIPPED: redis-server and redis-cli (package redis-server) are not installed\n");
        return 77;
    }
    servertest::RedisInstance redis;
    servertest::instance = &redis;
    return RUN_ALL_TESTS();
}
