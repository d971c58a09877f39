#include "cluster.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>

namespace servertest {

// The new process is created before the old handle is released, so the old one must already have
// exited and freed the port.
void ClusterServices::RestartPayout() {
    payout = std::make_unique<ServerProcess>(
        std::vector<std::string>{"--data-dir", payoutDir, "--port", std::to_string(payoutPort)},
        PayoutExecutable());
}

Cluster::Cluster(int count, std::vector<std::string> extraArgs) : extraArgs_(std::move(extraArgs)) {
    static int clusters = 0;
    url_ = Services().postgres->CreateDatabase();
    // Set before the first Args() call, which needs the key. The number also separates payees:
    // account 7 of cluster 2 is paid as 2000007.
    number_ = ++clusters;
    redisKey_ = "cluster" + std::to_string(number_);
    // The first server migrates the fresh database; the others start beside it at once.
    servers_.push_back(std::make_unique<ServerProcess>(Args()));
    for (int i = 1; i < count; ++i)
        servers_.push_back(std::make_unique<ServerProcess>(Args()));
    db_ = server::OpenPostgres(url_);
}

std::vector<std::string> Cluster::Args() const {
    std::vector<std::string> args = {
        "--database",
        url_,
        "--rank-index",
        "redis://127.0.0.1:" + std::to_string(Services().redis->port()) + "/" + redisKey_,
        "--payout",
        "http://127.0.0.1:" + std::to_string(Services().payoutPort),
        "--payout-timeout-ms",
        "1500",
        "--settle-interval-ms",
        "200",
        "--sync-interval-ms",
        "100",
        "--session-cache-ms",
        "200",
        "--threads",
        "32"};
    args.insert(args.end(), extraArgs_.begin(), extraArgs_.end());
    return args;
}

void Cluster::Restart(int i) {
    servers_.at(i)->Signal(SIGKILL);
    servers_.at(i)->Wait();
    servers_.at(i) = std::make_unique<ServerProcess>(Args());
}

void SwitchPayout(const json& switches) {
    Response r = PayoutApi(Services().payoutPort).Post("/v1/switches", switches);
    // A failed ASSERT returns only from this function; the calling test goes on.
    ASSERT_EQ(r.status, 200) << r.body;
}

std::string RedisScore(const std::string& key, long long account) {
    std::string command = "redis-cli -p " + std::to_string(Services().redis->port()) + " zscore '" + key +
                          "' " + std::to_string(account);
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    std::array<char, 128> buffer{};
    std::string out;
    while (std::fgets(buffer.data(), buffer.size(), pipe))
        out += buffer.data();
    pclose(pipe);
    // redis-cli ends its output with a newline, which would spoil an exact comparison with a
    // number's text.
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

}  // namespace servertest
