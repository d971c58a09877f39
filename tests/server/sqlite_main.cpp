// The server tests on SQLite.
#include <gtest/gtest.h>

#include "server_harness.h"

namespace servertest {

Backend CurrentBackend() {
    return Backend::Sqlite;
}

server::ServerConfig FreshConfig(const std::filesystem::path& dir) {
    server::ServerConfig config;
    config.dataDir = dir.string();
    return config;
}

}  // namespace servertest
