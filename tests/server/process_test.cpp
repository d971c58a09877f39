// The executable itself: flags, a clean stop on SIGTERM, and a SIGKILL in the middle of grants.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <thread>

#include "claim_support.h"
#include "server/db/database.h"
#include "server_harness.h"
#include "support/temp_dir.h"

namespace servertest {
namespace {

// Reads everything the command prints on both streams, then hands back pclose's wait status;
// callers need WEXITSTATUS to get the exit code out of it.
std::string RunCapture(const std::string& args, int& status) {
    std::string command = ServerExecutable().string() + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[512];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    status = pclose(pipe);
    return out;
}

TEST(ServerProcessTest, HelpAndBadFlags) {
    int status = 0;
    std::string help = RunCapture("--help", status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    for (const char* flag :
         {"--port", "--data-dir", "--database", "--listen", "--clock-offset", "--daily-cap"})
        EXPECT_NE(help.find(flag), std::string::npos) << flag;
    // A misspelt flag must be refused by name, not ignored.
    std::string bad = RunCapture("--prot 80", status);
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(bad.find("--prot"), std::string::npos);
    // The highest TCP port is 65535.
    RunCapture("--port 99999", status);
    EXPECT_EQ(WEXITSTATUS(status), 2);
    testsupport::TempDir dir("pentashot-server");
    // Valid JSON with a port of the wrong type: the message has to name the file.
    std::string wrong = RunCapture("--config " + dir.Write("c.json", R"({"port": "x"})").string(), status);
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(wrong.find("c.json"), std::string::npos) << wrong;
}

TEST(ServerProcessTest, SigtermStopsCleanly) {
    testsupport::TempDir dir("pentashot-server");
    ServerProcess process({"--data-dir", dir.path().string()});
    ApiClient api(process.port());
    EXPECT_EQ(api.Get("/v1/health").status, 200);
    process.Signal(SIGTERM);
    int status = process.Wait();
    // False if the signal itself had ended the process, so this shows the server caught SIGTERM
    // and left by its own exit.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ServerProcessTest, TheAccessLogHasOneJsonLinePerRequestAndNoSecrets) {
    testsupport::TempDir dir("pentashot-server");
    std::string logPath = (dir.path() / "access.log").string();
    std::string secret, session;
    {
        // ServerProcess puts its own --access-log off first, so this relies on the later flag
        // winning.
        ServerProcess process({"--data-dir", dir.path().string(), "--access-log", logPath});
        ApiClient api(process.port());
        Player p = LoginNew(api, "log-phone");
        secret = p.secret;
        session = p.session;
        api.Post("/v1/name", {{"displayName", "Logged"}}, session, "log-key");
        api.Get("/v1/leaderboard?max=10", session);
        process.Signal(SIGTERM);
        process.Wait();
    }
    std::ifstream in(logPath);
    std::string line;
    std::vector<json> lines;
    while (std::getline(in, line)) {
        EXPECT_EQ(line.find(secret), std::string::npos);
        EXPECT_EQ(line.find(session), std::string::npos);
        EXPECT_EQ(line.find("Logged"), std::string::npos);  // bodies stay out
        lines.push_back(json::parse(line, nullptr, false));
        ASSERT_FALSE(lines.back().is_discarded()) << line;
    }
    // Login, name change and leaderboard, in the order they were sent.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["path"], "/v1/login");
    EXPECT_EQ(lines[0]["status"], 200);
    EXPECT_EQ(lines[2]["path"], "/v1/leaderboard");
    for (const auto& l : lines)
        for (const char* key : {"time", "remote", "method", "status", "bytes"})
            EXPECT_TRUE(l.contains(key)) << key;
}

TEST(ServerProcessTest, KilledDuringClaimsTheLedgerIsWholeAndEachClaimCountsOnce) {
    testsupport::TempDir dir("pentashot-server");
    constexpr int kRuns = 60;
    std::vector<std::string> runs;
    Player player;
    std::atomic<int> acknowledged{0};
    {
        ServerProcess process({"--data-dir", dir.path().string(), "--daily-cap", "1000"});
        ApiClient api(process.port());
        player = LoginNew(api, "kill-phone");
        for (int i = 0; i < kRuns; ++i)
            runs.push_back(StartRun(api, player, "run-" + std::to_string(i)));
        std::thread granter([&] {
            ApiClient own(process.port());
            for (int i = 0; i < kRuns; ++i) {
                Response r = Claim(own, player, ClaimArgs(runs[i]), "claim-" + std::to_string(i));
                if (r.status != 202) break;
                ++acknowledged;
            }
        });
        while (acknowledged < kRuns / 3)
            std::this_thread::yield();
        process.Signal(SIGKILL);
        process.Wait();
        granter.join();
    }
    ASSERT_LT(acknowledged.load(), kRuns);

    ServerProcess restarted({"--data-dir", dir.path().string(), "--daily-cap", "1000"});
    ApiClient api(restarted.port());
    Response login = api.Post("/v1/login", {{"device", "kill-phone"}, {"secret", player.secret}});
    ASSERT_EQ(login.status, 200);
    auto db = server::OpenSqlite((dir.path() / "pentashot-server.sqlite3").string());
    EXPECT_GE(db->Query("SELECT COUNT(*) FROM claims").at(0).Int(0), acknowledged.load());
    player.session = login.Json()["session"];
    // The client retries every claim with its key: the ones that landed are answered from storage.
    for (int i = 0; i < kRuns; ++i) {
        Response r = Claim(api, player, ClaimArgs(runs[i]), "claim-" + std::to_string(i));
        EXPECT_EQ(r.status, 202) << i << " " << r.body;
    }
    EXPECT_EQ(VerifyAsClaimed(*db, 1000), kRuns);
    EXPECT_EQ(api.Post("/v1/functions/getPoints", json::object(), player.session).Json()["data"],
              std::to_string(kRuns));
    restarted.Signal(SIGTERM);
    restarted.Wait();

    auto ledger =
        db->Query("SELECT COUNT(*), COUNT(DISTINCT ref), SUM(amount) FROM ledger WHERE kind = 'grant'");
    EXPECT_EQ(ledger[0].Int(0), kRuns);
    EXPECT_EQ(ledger[0].Int(1), kRuns);
    EXPECT_EQ(db->Query("SELECT pt FROM balances")[0].Int(0), ledger[0].Int(2));
    EXPECT_EQ(db->Query("PRAGMA integrity_check")[0].Text(0), "ok");
    EXPECT_THROW(db->Exec("UPDATE ledger SET amount = 5"), server::DatabaseError);
    EXPECT_THROW(db->Exec("DELETE FROM ledger"), server::DatabaseError);
}

}  // namespace
}  // namespace servertest
