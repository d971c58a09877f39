// Leaderboard reads, claims taken in and the time from a claim to its grant: in process on a million players,
// and over keep-alive HTTP on loopback with 50 clients at once (reads per second and the 99th percentile of
// latency as counters).
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <stdlib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "level_player.h"
#include "proof/run_record.h"
#include "server/common/base64.h"
#include "server/db/database.h"
#include "server/game/http/http_server.h"
#include "server/game/proof/claim_queue.h"
#include "server/game/ranking/rank_index.h"
#include "server/game/service.h"
#include "server/game/storage/migrations.h"
#include "verifier.h"
#include "verify/autoplay_record.h"

namespace {

using nlohmann::json;
// Measures the server at three depths: the rank index called directly, a live server under many
// HTTP clients, and the way from a claim to the verifier's verdict. LiveServer runs the service on
// its own thread over a database in a temporary folder, Claimants logs players in and draws runs
// for them, Load sends the requests and Report turns their latencies into counters. ClaimToGrant
// runs a verifier on the same data folder and takes its figures from the claims table. Accounts,
// runs and opened levels must be in place before claims are sent.
constexpr long long kPlayers = 1000000;

std::vector<std::pair<long long, long long>> MillionScores() {
    // A fixed seed gives the same rows on each call, so the in-process index and the live server's
    // database hold the same players. Ids run from 1 to kPlayers and scores from 0 to 999999, with
    // ties.
    std::mt19937_64 random(1);
    std::vector<std::pair<long long, long long>> rows;
    rows.reserve(kPlayers);
    for (long long id = 1; id <= kPlayers; ++id)
        rows.emplace_back(id, static_cast<long long>(random() % 1000000));
    return rows;
}

// Built on the first call and shared by the three benchmarks below. They call it before their
// loops, so loading a million rows is not timed.
server::RankIndex& MillionIndex() {
    static auto index = [] {
        auto i = server::MakeMemoryRankIndex();
        i->Load(MillionScores());
        return i;
    }();
    return *index;
}

void BM_Top10(benchmark::State& state) {
    auto& index = MillionIndex();
    for (auto _ : state)
        benchmark::DoNotOptimize(index.Range(0, 10));
}
BENCHMARK(BM_Top10);

void BM_AroundPlayer(benchmark::State& state) {
    auto& index = MillionIndex();
    std::mt19937_64 random(2);
    // The remainder is 0 to 999999, so adding 1 gives an id that is in the index.
    for (auto _ : state)
        benchmark::DoNotOptimize(index.Around(1 + static_cast<long long>(random() % kPlayers), 10));
}
BENCHMARK(BM_AroundPlayer);

void BM_RankOfARandomPlayer(benchmark::State& state) {
    auto& index = MillionIndex();
    std::mt19937_64 random(3);
    for (auto _ : state)
        benchmark::DoNotOptimize(index.Entry(1 + static_cast<long long>(random() % kPlayers)));
}
BENCHMARK(BM_RankOfARandomPlayer);

struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        // mkdtemp writes the folder's real name over the six X's, so it needs a mutable buffer
        // that ends in them.
        std::string pattern = (std::filesystem::temp_directory_path() / "pentashot-bench-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
};

// A server on a free loopback port over a SQLite database in a temporary folder.
struct LiveServer {
    // Declared first so that it is destroyed last: the files are removed after the server and the
    // service that use them are gone.
    TempFolder folder;
    server::ServerConfig config;
    std::unique_ptr<server::GameService> service;
    std::unique_ptr<server::HttpServer> http;
    std::thread thread;
    int port = 0;

    explicit LiveServer(bool millionPlayers, long long dailyCap = 50, std::string rankIndex = "",
                        long long ticketStock = 20) {
        config.dataDir = folder.path.string();
        config.rankIndex = rankIndex;
        // Port 0 lets the system choose a free port; Bind returns the one it got, and clients must
        // use `port`, not config.port.
        config.port = 0;
        config.accessLog = "off";
        // More than the 200 clients of the largest claims run.
        config.threads = 256;
        config.dailyGrantCap = dailyCap;
        config.ticketStock = ticketStock;
        // The scores go in before the service opens. Migrate has to come first, since it makes the
        // tables that the insert fills.
        if (millionPlayers) {
            auto db = server::OpenSqlite((folder.path / "pentashot-server.sqlite3").string());
            server::Migrate(*db);
            db->BulkInsertScores(MillionScores());
        }
        service = server::GameService::Open(config);
        http = std::make_unique<server::HttpServer>(config, *service);
        port = http->Bind();
        // Run holds its thread until Stop is called, so it gets one of its own. The wait below
        // keeps the constructor from returning before the server is up, when a first request could
        // fail.
        thread = std::thread([this] { http->Run(); });
        while (!http->running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Stop lets Run return, and the join must follow: destroying a thread that is still joinable
    // ends the program.
    ~LiveServer() {
        http->Stop();
        thread.join();
    }
    // The returned session is what later requests send as their Bearer token. The caller's client
    // is used, so its connection is already open when the load begins.
    std::string Login(httplib::Client& client, const std::string& device) {
        auto r = client.Post("/v1/login", json{{"device", device}}.dump(), "application/json");
        return json::parse(r->body)["session"];
    }
};

std::unique_ptr<httplib::Client> KeepAliveClient(int port) {
    auto client = std::make_unique<httplib::Client>("127.0.0.1", port);
    client->set_keep_alive(true);
    // Sends small requests at once; otherwise the socket could hold them back to merge them, and
    // that delay would show up as latency.
    client->set_tcp_nodelay(true);
    return client;
}

// Each of `clients` threads sends `perClient` requests made by `request`; returns the sorted latencies.
template <class Request>
std::vector<double> Load(int clients, int perClient, Request request, double& seconds) {
    // One list per thread, sized before the threads start, so they can record without a lock.
    std::vector<std::vector<double>> latencies(clients);
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    auto start = std::chrono::steady_clock::now();
    for (int c = 0; c < clients; ++c) {
        // `c` is captured by value, because the loop changes it while earlier threads are still
        // running.
        threads.emplace_back([&, c] {
            latencies[c].reserve(perClient);
            for (int i = 0; i < perClient; ++i) {
                // The clock starts before the first try, so a request that had to be repeated
                // counts with the time of both tries.
                auto t0 = std::chrono::steady_clock::now();
                // A keep-alive connection the server closed while idle fails once, as with any client.
                if (!request(c, i) && !request(c, i)) ++failures;
                latencies[c].push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            }
        });
    }
    for (auto& t : threads)
        t.join();
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::vector<double> all;
    for (auto& l : latencies)
        all.insert(all.end(), l.begin(), l.end());
    std::sort(all.begin(), all.end());
    // One request that failed twice empties the whole result, which Report takes as the sign of
    // failure. Figures from a partly failed load are not shown.
    if (failures > 0) all.clear();
    return all;
}

void Report(benchmark::State& state, const std::vector<double>& latencies, double seconds) {
    if (latencies.empty()) {
        state.SkipWithError("some requests failed");
        return;
    }
    // Requests over wall time for the whole load, not over the sum of latencies. With 100000
    // sorted latencies the percentiles below are the entries at 50000 and 99000; size * 99 / 100
    // is below the size for any list that is not empty.
    state.counters["per_second"] = static_cast<double>(latencies.size()) / seconds;
    state.counters["p50_ms"] = latencies[latencies.size() / 2];
    state.counters["p99_ms"] = latencies[latencies.size() * 99 / 100];
}

// A redis-server of the benchmark's own on a free port, for the sorted-set variant.
struct RedisForBench {
    int port = 0;
    TempFolder folder;
    bool ok = false;
    RedisForBench() {
        // The process id spreads runs over ports 20000 to 39999: id 123456 gives 20000 + 3456 =
        // 23456.
        port = 20000 + static_cast<int>(getpid() % 20000);
        // The command returns once the server has gone into the background, so success here does
        // not yet mean that it answers. The empty save setting turns off its snapshots to disk.
        ok = std::system(("redis-server --port " + std::to_string(port) +
                          " --bind 127.0.0.1 --save '' --dir '" + folder.path.string() +
                          "' --daemonize yes >/dev/null 2>&1")
                             .c_str()) == 0;
        // Pings until the server replies, up to 100 times with 50 ms between, so about 5 s at the
        // least before it gives up and `ok` becomes false.
        for (int i = 0; ok && i < 100; ++i) {
            if (std::system(("redis-cli -p " + std::to_string(port) + " ping >/dev/null 2>&1").c_str()) == 0)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ok = false;
    }
    // The server runs as a daemon and would outlive the benchmark, so it is told to stop. `folder`
    // is removed after this body, when the shutdown has been asked for.
    ~RedisForBench() {
        if (port)
            std::system(
                ("redis-cli -p " + std::to_string(port) + " shutdown nosave >/dev/null 2>&1").c_str());
    }
};

// range(0): 0 ranks in process, 1 in a Redis sorted set.
void BM_HttpLeaderboardReads50Clients(benchmark::State& state) {
    constexpr int kClients = 50, kPerClient = 2000;
    std::unique_ptr<RedisForBench> redis;
    std::string rankIndex;
    if (state.range(0) == 1) {
        redis = std::make_unique<RedisForBench>();
        if (!redis->ok) {
            state.SkipWithError("redis-server is not installed");
            return;
        }
        rankIndex = "redis://127.0.0.1:" + std::to_string(redis->port);
    }
    // Declared after `redis`, so it is destroyed first and the server stops while its Redis is
    // still there.
    LiveServer live(true, 50, rankIndex);
    std::vector<std::unique_ptr<httplib::Client>> clients;
    std::vector<std::string> sessions;
    for (int c = 0; c < kClients; ++c) {
        clients.push_back(KeepAliveClient(live.port));
        sessions.push_back(live.Login(*clients.back(), "bench-" + std::to_string(c)));
    }
    // Their verified runs support the scores they send.
    server::OpenSqlite((live.folder.path / "pentashot-server.sqlite3").string())
        ->Exec(
            "INSERT INTO verified_scores (account_id, statistic, value, run_id, updated_at, changed_ms)"
            " SELECT id, 'PlayerScore', 1000000, 'bench', 0, 0 FROM accounts WHERE device LIKE 'bench-%'");
    // Gives the clients scores from 0 to 49000, within the 1000000 that the rows inserted above
    // vouch for, so the reads around a player have an entry to centre on.
    for (int c = 0; c < kClients; ++c) {
        clients[c]->Post("/v1/functions/UpdateHighScore",
                         {{"Authorization", "Bearer " + sessions[c]}, {"Idempotency-Key", "s"}},
                         json{{"amount", 1000 * c}}.dump(), "application/json");
    }
    for (auto _ : state) {
        double seconds = 0;
        auto latencies = Load(
            kClients, kPerClient,
            [&](int c, int i) {
                httplib::Headers auth = {{"Authorization", "Bearer " + sessions[c]}};
                // Odd requests read the top ten and even ones the rows around the player, half of
                // the load each.
                auto r =
                    clients[c]->Get(i % 2 ? "/v1/leaderboard?max=10" : "/v1/leaderboard/around?max=10", auth);
                return r && r->status == 200;
            },
            seconds);
        Report(state, latencies, seconds);
    }
}
// One iteration is already 100000 requests. Real time is used because the work happens on other
// threads, which the main thread's CPU time would miss.
BENCHMARK(BM_HttpLeaderboardReads50Clients)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// A record of the size the game sends (a level's input, compressed), as base64.
std::string RecordText() {
    std::mt19937_64 random(4);
    std::string bytes(1500, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    // 1500 bytes become 2000 characters. They are random, so this text suits claims whose record
    // is not really replayed.
    return server::Base64Encode(bytes);
}

// Logs in `clients` players and issues each `perClient` runs.
struct Claimants {
    std::vector<std::unique_ptr<httplib::Client>> clients;
    std::vector<std::string> sessions;
    std::vector<std::vector<std::string>> runs;
    Claimants(LiveServer& live, int count, int perClient) : runs(count) {
        for (int c = 0; c < count; ++c) {
            clients.push_back(KeepAliveClient(live.port));
            sessions.push_back(live.Login(*clients.back(), "claimant-" + std::to_string(c)));
            // Runs are drawn ten at a time, with a key of its own for each batch so that none
            // counts as a repeat of another. 200 runs take 20 requests; a count that is not a
            // multiple of ten is rounded up.
            for (int i = 0; i < perClient; i += 10) {
                auto r = clients.back()->Post("/v1/functions/issueRuns",
                                              {{"Authorization", "Bearer " + sessions.back()},
                                               {"Idempotency-Key", "runs-" + std::to_string(i)}},
                                              json{{"count", 10}}.dump(), "application/json");
                // A failed batch ends the drawing for this client and leaves its list short. The
                // constructor does not throw, so callers ask Complete before they claim.
                if (!r || r->status != 200) {
                    std::fprintf(stderr, "issueRuns: %d %s\n", r ? r->status : 0, r ? r->body.c_str() : "");
                    break;
                }
                json reply = json::parse(r->body);
                for (const auto& run : reply["runs"])
                    runs[c].push_back(run["runId"]);
            }
        }
    }
    // Must hold before Claim is called with indices up to perClient - 1, because Claim looks up
    // its run without a bounds check.
    bool Complete(int perClient) const {
        for (const auto& r : runs)
            if (static_cast<int>(r.size()) < perClient) {
                std::fprintf(stderr, "runs issued: %zu of %d\n", r.size(), perClient);
                return false;
            }
        return true;
    }
    bool Claim(int c, int i, const std::string& record) {
        // Levels go round from 1 to 175: i = 174 claims level 175 and i = 175 claims level 1
        // again.
        return Claim(c, i, record, 1 + i % 175, ps::RunResult{true, 3, 12});
    }
    bool Claim(int c, int i, const std::string& record, int level, const ps::RunResult& result) {
        httplib::Headers headers = {{"Authorization", "Bearer " + sessions[c]},
                                    {"Idempotency-Key", "claim-" + std::to_string(i)}};
        json body = {{"runId", runs[c][i]},
                     {"level", level},
                     {"record", record},
                     {"result",
                      {{"won", result.won}, {"wavesCleared", result.wavesCleared}, {"coins", result.coins}}}};
        auto r = clients[c]->Post("/v1/functions/claimRun", headers, body.dump(), "application/json");
        // 202 says that the claim was accepted for checking; the verdict comes later and is read
        // from the database.
        return r && r->status == 202;
    }
    // Every level open to every claimant: the map won to its end, the account old enough for any daily
    // level claimed.
    void OpenEveryLevel(server::Database& db) {
        for (const auto& row : db.Query("SELECT id FROM accounts")) {
            // Moves the account's creation back by 400 days, in seconds.
            db.Exec("UPDATE accounts SET created_at = created_at - ? WHERE id = ?",
                    {400LL * 86400, row.Int(0)});
            db.Exec(
                "INSERT INTO verified_scores (account_id, statistic, value, run_id, updated_at, changed_ms)"
                " VALUES (?, 'MapLevelWon', 145, 'bench', 0, 0)",
                {row.Int(0)});
        }
    }
};

// Claims taken in, each a row with its record committed with full sync, from many clients at once.
void BM_HttpClaimsTakenInFullSync(benchmark::State& state) {
    // The total stays at 10000 claims whatever the client count: 50 clients send 200 each and 200
    // clients send 50, so the two results differ in concurrency alone.
    const int kClients = static_cast<int>(state.range(0)), kPerClient = 10000 / kClients;
    // The grant cap and the ticket stock are far above the 10000 runs needed, so neither limit
    // gets in the way of the load.
    LiveServer live(false, 1000000, "", 100000);
    Claimants claimants(live, kClients, kPerClient);
    const std::string record = RecordText();
    if (!claimants.Complete(kPerClient)) return state.SkipWithError("runs were not issued");
    for (auto _ : state) {
        double seconds = 0;
        auto latencies = Load(
            kClients, kPerClient, [&](int c, int i) { return claimants.Claim(c, i, record); }, seconds);
        Report(state, latencies, seconds);
    }
}
// Held to one iteration because a run is claimed once: a second pass would send the same run ids
// and keys again.
BENCHMARK(BM_HttpClaimsTakenInFullSync)
    ->Arg(50)
    ->Arg(200)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// What a claim of the claim-to-grant runs carries: the record's base64, its level and its result.
struct ClaimBody {
    std::string record;
    int level = 1;
    ps::RunResult result{true, 3, 12};
};

// Sends kPerClient claims from each of kClients clients at `perSecond` in all, with one verifier of 4
// threads beside the server (SQLite) replaying them with `replay`; reports the 50th and 99th
// percentiles of claim-to-verdict time, in ms, over the claims granted.
void ClaimToGrant(benchmark::State& state, LiveServer& live, Claimants& claimants, int perClient,
                  int perSecond, const std::function<ClaimBody(int, int)>& body,
                  server::proof::Replayer replay) {
    const int clients = static_cast<int>(claimants.clients.size());
    verify::VerifierConfig settings;
    // The same folder as the server's, so both work on one database: the server adds claims and
    // the verifier settles them.
    settings.dataDir = live.config.dataDir;
    settings.threads = 4;
    settings.pollMs = 20;
    settings.dailyGrantCap = 1000000;
    verify::Verifier verifier(settings, std::move(replay));
    std::atomic<bool> stop{false};
    // Started before the first claim is sent, so its start-up is less likely to count as waiting
    // time.
    std::thread verifying([&] { verifier.Run(stop); });
    // The time between two claims of one client. 10 clients at 100 a second in all give 100000
    // microseconds, so each sends ten a second.
    const auto gap = std::chrono::microseconds(1000000LL * clients / perSecond);
    for (auto _ : state) {
        std::vector<std::thread> senders;
        for (int c = 0; c < clients; ++c)
            senders.emplace_back([&, c] {
                // Staggers the clients evenly across one gap. With 10 clients and a gap of 100 ms,
                // client 3 starts 30 ms in, and a claim leaves every 10 ms instead of ten at once.
                auto next = std::chrono::steady_clock::now() + gap * c / clients;
                for (int i = 0; i < perClient; ++i) {
                    // Follows a fixed timetable rather than pausing after each answer, so slow
                    // answers do not lower the rate on their own. A sender that has fallen behind
                    // goes on without sleeping until it catches up.
                    std::this_thread::sleep_until(next);
                    next += gap;
                    ClaimBody b = body(c, i);
                    if (!claimants.Claim(c, i, b.record, b.level, b.result))
                        state.SkipWithError("a claim was refused");
                }
            });
        for (auto& t : senders)
            t.join();
        auto db = server::OpenSqlite((live.folder.path / "pentashot-server.sqlite3").string());
        // The senders have finished, so the number of pending claims can just fall. The loop has
        // no time limit and relies on the verifier to settle each one.
        while (db->Query("SELECT COUNT(*) FROM claims WHERE state = 'pending'").at(0).Int(0) > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::vector<double> waits;
        // Both times come from the claim's row, so the 20 ms polling above does not blur the
        // result. Claims with points = 1 are the granted ones.
        for (const auto& row : db->Query("SELECT verdict_ms - claimed_ms FROM claims WHERE points = 1"))
            waits.push_back(static_cast<double>(row.Int(0)));
        std::sort(waits.begin(), waits.end());
        // A refused claim would drop out of the percentiles unnoticed, so the count must match,
        // 1000 for 10 clients with 100 claims. The reasons are printed to show what went wrong.
        if (static_cast<int>(waits.size()) != clients * perClient) {
            for (const auto& row :
                 db->Query("SELECT reason, COUNT(*) FROM claims WHERE points = 0 GROUP BY reason"))
                std::fprintf(stderr, "not granted: %s x%lld\n", row.Text(0).c_str(), row.Int(1));
            state.SkipWithError("not every claim was granted");
        }
        // The percentiles below index into the list, which an empty one does not allow. Leaving by
        // break still reaches the stop and join after the loop.
        if (waits.empty()) break;
        state.counters["p50_ms"] = waits[waits.size() / 2];
        state.counters["p99_ms"] = waits[waits.size() * 99 / 100];
        state.counters["grants"] = static_cast<double>(waits.size());
    }
    // The verifier's thread uses `stop` and `verifier` by reference, so it must have ended before
    // they go out of scope.
    stop = true;
    verifying.join();
}

// From a won level's claim to its grant, claims sent at 100 a second for 10 seconds. Each replay is stood
// in for by `range(0)` ms of busy work on its thread (the headless replay's cost per claim goal).
void BM_ClaimToGrantAt100PerSecond(benchmark::State& state) {
    // At 30 ms a replay, four verifier threads can do about 133 a second, so 100 claims a second
    // leaves some room and no backlog has to build up.
    const auto replayCost = std::chrono::milliseconds(state.range(0));
    constexpr int kClients = 10, kPerClient = 100;
    LiveServer live(false, 1000000, "", 100000);
    Claimants claimants(live, kClients, kPerClient);
    const std::string record = RecordText();
    if (!claimants.Complete(kPerClient)) return state.SkipWithError("runs were not issued");
    // Needed before the first claim, since the claims go up to level 100 and these accounts have
    // won nothing yet.
    claimants.OpenEveryLevel(*server::OpenSqlite((live.folder.path / "pentashot-server.sqlite3").string()));
    ClaimToGrant(
        state, live, claimants, kPerClient, 100,
        [&](int, int i) {
            return ClaimBody{record, 1 + i % 175};
        },
        [&](const server::proof::PendingClaim& claim) {
            auto end = std::chrono::steady_clock::now() + replayCost;
            while (std::chrono::steady_clock::now() < end) {
            }
            // Hands back the claimed result as the replayed one, so the two agree.
            return server::proof::Replayed{true, "", claim.won, claim.wavesCleared, claim.coins};
        });
}
BENCHMARK(BM_ClaimToGrantAt100PerSecond)
    ->Arg(30)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The same with real replays: autoplayed wins of levels across 1-175, each claimed under a run of its own
// whose seed the server issued as the record's and whose issue lies as far back as the level lasted
// (claimed at the pace it was played), replayed as pentashot-verify replays them. range(0) is the claims a
// second; 10 clients send range(1) claims each.
void BM_ClaimToGrantRealReplays(benchmark::State& state) {
    const int perSecond = static_cast<int>(state.range(0)), perClient = static_cast<int>(state.range(1));
    constexpr int kClients = 10;
    // Recorded once and kept for the later argument sets. Steps of 9 from 1 to 172 try 20 levels;
    // those with no record or no win are left out.
    static const std::vector<ps::RunRecord> wins = [] {
        std::vector<ps::RunRecord> out;
        for (int level = 1; level <= 175; level += 9) {
            std::string bytes = ps::RecordAutoplayRun({level, 1, "", {}});
            if (bytes.empty()) continue;
            ps::RunRecord r = ps::DecodeRunRecord(bytes);
            if (r.result.won) out.push_back(std::move(r));
        }
        return out;
    }();
    if (wins.empty()) return state.SkipWithError("the autoplayer won no level");
    static const ps::ReplaySetup setup = ps::ReplaySetup::Of();
    LiveServer live(false, 1000000, "", 100000);
    Claimants claimants(live, kClients, perClient);
    if (!claimants.Complete(perClient)) return state.SkipWithError("runs were not issued");
    std::vector<std::vector<ClaimBody>> bodies(kClients);
    {
        auto db = server::OpenSqlite((live.folder.path / "pentashot-server.sqlite3").string());
        claimants.OpenEveryLevel(*db);
        for (int c = 0; c < kClients; ++c)
            for (int i = 0; i < perClient; ++i) {
                // Deals the wins out in turn: with 20 of them, client 1's claim 5 at 100 per
                // client takes number 105 % 20 = 5. It is a copy, because the run id changes for
                // each claim.
                ps::RunRecord r = wins[static_cast<std::size_t>(c * perClient + i) % wins.size()];
                // Set before encoding, so that the record names the run it is claimed under.
                r.runId = claimants.runs[c][i];
                // Gives the issued run the record's seed and an age of the play time in seconds,
                // plus one for the part that the division drops. 5400 frames move it back by 91 s.
                db->Exec("UPDATE runs SET seed = ?, issued_at = issued_at - ? WHERE id = ?",
                         {std::to_string(r.seed), static_cast<long long>(r.frames / 60 + 1), r.runId});
                bodies[c].push_back({server::Base64Encode(ps::EncodeRunRecord(r)), r.level, r.result});
            }
    }
    verify::ReplayOptions options;
    options.contentVersion = setup.contentVersion;
    // Captured by reference in the replayer below, which works because ClaimToGrant joins the
    // verifier before it returns.
    verify::LevelPlayer play = verify::MakeLevelPlayer(setup, {});
    ClaimToGrant(
        state, live, claimants, perClient, perSecond, [&](int c, int i) { return bodies[c][i]; },
        [&](const server::proof::PendingClaim& claim) { return verify::ReplayClaim(claim, options, play); });
    state.counters["records"] = static_cast<double>(wins.size());
}
// Each pair is the rate and the claims per client, chosen so that sending takes about 10 s: 1000
// claims at 100 a second, 400 at 40, 200 at 20.
BENCHMARK(BM_ClaimToGrantRealReplays)
    ->Args({100, 100})
    ->Args({40, 40})
    ->Args({20, 20})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Health reads from one keep-alive client while 1,000 other connections dribble their headers, one byte
// each every 100 ms, and never finish them.
void BM_HealthBesideAThousandSlowConnections(benchmark::State& state) {
    LiveServer live(false);
    std::vector<int> slow;
    for (int i = 0; i < 1000; ++i) {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(live.port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(fd);
            break;
        }
        // A complete request line of 25 bytes with no blank line after it, so the server goes on
        // waiting for headers. MSG_NOSIGNAL makes a send to a closed connection return an error
        // instead of raising SIGPIPE, which would end the process.
        send(fd, "GET /v1/health HTTP/1.1\r\n", 25, MSG_NOSIGNAL);
        slow.push_back(fd);
    }
    // With fewer connections the result would not be comparable, so the opened ones are closed and
    // the benchmark is skipped.
    if (slow.size() < 1000) {
        for (int fd : slow)
            close(fd);
        state.SkipWithError("could not open 1000 connections");
        return;
    }
    std::atomic<bool> dribbling{true};
    std::thread dribbler([&] {
        while (dribbling) {
            for (int fd : slow)
                send(fd, "X", 1, MSG_NOSIGNAL);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    auto client = KeepAliveClient(live.port);
    for (auto _ : state) {
        double seconds = 0;
        auto latencies = Load(
            1, 3000,
            [&](int, int) {
                auto r = client->Get("/v1/health");
                return r && r->status == 200;
            },
            seconds);
        Report(state, latencies, seconds);
    }
    // The dribbler has to end before the sockets are closed, or it would go on sending to
    // descriptors that are closed or already reused.
    dribbling = false;
    dribbler.join();
    for (int fd : slow)
        close(fd);
}
BENCHMARK(BM_HealthBesideAThousandSlowConnections)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
