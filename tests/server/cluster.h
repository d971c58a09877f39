// Several pentashot-server processes on one throw-away PostgreSQL, ranking in one real Redis, paying
// through one payout stand-in: what operators run behind a load balancer. The PostgreSQL, Redis and
// stand-in are started once per test binary (cluster_main.cpp); each cluster has its own database and
// Redis key.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "server/db/database.h"
#include "server_harness.h"

namespace servertest {

struct ClusterServices {
    PostgresInstance* postgres = nullptr;
    RedisInstance* redis = nullptr;
    std::unique_ptr<ServerProcess> payout;
    std::string payoutDir;
    int payoutPort = 0;
    // Brings the stand-in back on its port with its store (after a kill).
    void RestartPayout();
};
ClusterServices& Services();

class Cluster {
  public:
    // `count` servers, each with `extraArgs` after the common ones.
    explicit Cluster(int count, std::vector<std::string> extraArgs = {});
    int size() const { return static_cast<int>(servers_.size()); }
    int port(int i) const { return servers_.at(i)->port(); }
    ServerProcess& server(int i) { return *servers_.at(i); }
    // Kills server `i` (SIGKILL, by its pid) and starts it again on a new port.
    void Restart(int i);
    server::Database& db() { return *db_; }
    const std::string& url() const { return url_; }
    const std::string& redisKey() const { return redisKey_; }
    // The payout account an account of this cluster is linked to: distinct across the clusters of a
    // binary, which share one provider's log.
    long long Payee(long long account) const { return number_ * 1000000 + account; }

  private:
    std::vector<std::string> Args() const;

    int number_ = 0;
    std::string url_;
    std::string redisKey_;
    std::vector<std::string> extraArgs_;
    std::unique_ptr<server::Database> db_;
    std::vector<std::unique_ptr<ServerProcess>> servers_;
};

// The payout switches of the stand-in ({"fail": true}, {"slowMs": 300}, ...).
void SwitchPayout(const json& switches);
// Redis's own view of an account's score, through redis-cli; empty when it holds none.
std::string RedisScore(const std::string& key, long long account);

}  // namespace servertest
