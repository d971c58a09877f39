// A bounded load run on loopback: an in-process server and payout provider over SQLite with full sync,
// many accounts, clients mixing level claims and withdrawals for a fixed time; then the money checks. Prints
// the rates and the checks as JSON lines and exits non-zero when a check fails.
//   server_withdraw_load [--accounts N] [--seconds S] [--clients C] [--withdraw-share P] [--sequential 1]
// --sequential 1 walks the accounts in order instead of at random, so that with enough accounts nearly
// every withdrawal finds a balance and is paid: the rate of paid withdrawals alone.
#include <httplib.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/common/crypto.h"
#include "server/db/database.h"
#include "server/game/http/http_server.h"
#include "server/game/service.h"
#include "server/game/storage/migrations.h"
#include "server/payout/payout_service.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The defaults here apply to each setting whose flag is absent. withdrawShare is held as a
// fraction from 0 to 1, while its flag is given as a percentage. accounts and clients must both be
// at least 1, since accounts are picked modulo the account count and only clients produce load.
struct Options {
    long long accounts = 10000;
    double seconds = 60;
    int clients = 64;
    double withdrawShare = 0.5;
    bool sequential = false;
};

// Scans for the name and parses the argument after it; the first match wins. A flag that comes
// last with no value after it is not seen and gives the fallback, while a value that is not a
// number reads as 0 through atoll, not as the fallback.
long long Flag(int argc, char** argv, const std::string& name, long long fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (name == argv[i]) return std::atoll(argv[i + 1]);
    return fallback;
}

struct Seeded {
    std::vector<std::string> tokens;  // by account - 1
};

// Accounts, sessions and starting balances written straight into a fresh database (logins one by one
// would measure the login, not the money).
Seeded Seed(const fs::path& dataDir, long long accounts) {
    auto db = server::OpenSqlite((dataDir / "pentashot-server.sqlite3").string());
    server::Migrate(*db);
    Seeded seeded;
    // A fixed seed gives the same starting balances on every run; the tokens still differ, as they
    // come from RandomHex.
    std::mt19937_64 random(7);
    // One transaction around all accounts means one commit instead of several per account, which
    // matters when each commit is synced to disk.
    server::InTransaction(*db, [&] {
        for (long long id = 1; id <= accounts; ++id) {
            std::string token = server::RandomHex(32);
            // Between 0 and 399, so some accounts start with nothing to withdraw.
            long long start = static_cast<long long>(random() % 400);
            db->Exec("INSERT INTO accounts (id, device, secret_hash, created_at) VALUES (?, ?, ?, 0)",
                     {id, "load-" + std::to_string(id), server::Sha256Hex("x")});
            db->Exec("INSERT INTO balances (account_id, pt, version) VALUES (?, ?, 1)", {id, start});
            // Withdrawals pay only to a linked payout account.
            db->Exec(
                "INSERT INTO payout_links (account_id, payout_account, handle, email, linked_at)"
                " VALUES (?, ?, ?, ?, 0)",
                {id, id, "load-" + std::to_string(id), "load@payout.test"});
            // The ledger row mirrors the starting balance, so the later check that sums the ledger
            // per account holds from the start. An account starting at 0 needs no row, because an
            // empty sum is counted as 0 there.
            if (start > 0)
                db->Exec(
                    "INSERT INTO ledger (account_id, kind, amount, reason, ref, day, created_at)"
                    " VALUES (?, 'grant', ?, 'seed', '', 0, 0)",
                    {id, start});
            db->Exec("INSERT INTO sessions (token_hash, account_id, expires_at) VALUES (?, ?, ?)",
                     {server::Sha256Hex(token), id, 1LL << 40});
            // Ids run upward from 1, so the token of account 1 lands at index 0 and that of
            // account 500 at index 499.
            seeded.tokens.push_back(token);
        }
    });
    return seeded;
}

// A result without a response has no status or body to show, so the transport error is described
// instead.
std::string Failure(const httplib::Result& r) {
    return r ? std::to_string(r->status) + " " + r->body : httplib::to_string(r.error());
}

// Prints its line whether the check passed or not and hands the outcome back, so the caller can
// fold it into the exit code.
bool Check(const char* name, bool ok, const std::string& detail) {
    std::printf("%s\n", json{{"check", name}, {"ok", ok}, {"detail", detail}}.dump().c_str());
    return ok;
}

}  // namespace

// Order matters throughout: the payout provider is bound first because the server's config needs
// its port and key, the database is seeded before the service opens it, and the provider keeps
// running after the game server stops, since settling and the final comparison both still ask it.
int main(int argc, char** argv) {
    Options o;
    o.accounts = Flag(argc, argv, "--accounts", o.accounts);
    o.seconds = static_cast<double>(Flag(argc, argv, "--seconds", 60));
    o.clients = static_cast<int>(Flag(argc, argv, "--clients", o.clients));
    // The flag is a whole percentage: 50 becomes 0.5, 0 gives claims only and 100 gives
    // withdrawals only.
    o.withdrawShare = static_cast<double>(Flag(argc, argv, "--withdraw-share", 50)) / 100.0;
    o.sequential = Flag(argc, argv, "--sequential", 0) != 0;
    std::string pattern = (fs::temp_directory_path() / "pentashot-load-XXXXXX").string();
    // mkdtemp replaces the X characters inside the buffer it is given, so the pattern has to be a
    // mutable string rather than a literal.
    fs::path dir = mkdtemp(pattern.data());

    server::PayoutConfig pc;
    // Port 0 lets the system choose a free port; Bind reports the one in use, which then goes into
    // payoutUrl.
    pc.port = 0;
    pc.dataDir = (dir / "payout").string();
    server::PayoutService payout(pc);
    int payoutPort = payout.Bind();
    std::thread payoutThread([&] { payout.Run(); });

    Seeded seeded = Seed(dir, o.accounts);
    server::ServerConfig config;
    config.port = 0;
    config.dataDir = dir.string();
    config.accessLog = "off";
    // Set far above anything a run can claim, so the daily cap does not come into play.
    config.dailyGrantCap = 1LL << 40;
    // Eight threads more than there are clients, each of which holds one keep-alive connection for
    // the whole run.
    config.threads = o.clients + 8;
    config.payoutUrl = "http://127.0.0.1:" + std::to_string(payoutPort);
    config.payoutKey = payout.apiKey();
    auto service = server::GameService::Open(config);
    // As if each player had logged in: their sessions are known to the server before the run.
    for (const auto& token : seeded.tokens)
        service->Authenticate(token);
    server::HttpServer http(config, *service);
    int port = http.Bind();
    std::thread serverThread([&] { http.Run(); });
    // Clients that connect before the server is listening would count as errors, and the deadline
    // below is taken only after this wait, so start-up does not eat into the run.
    while (!http.running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    std::atomic<long long> withdrawals{0}, paid{0}, claims{0}, errors{0};
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(o.seconds);
    std::vector<std::thread> clients;
    for (int c = 0; c < o.clients; ++c)
        clients.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            // Each client has its own generator with its own fixed seed, so no lock is needed and
            // clients draw different sequences.
            std::mt19937_64 random(100 + c);
            long long n = 0;
            while (std::chrono::steady_clock::now() < end) {
                // In sequential mode the clients interleave: with 64 clients, client 3 takes
                // account 4 at n = 0 and account 68 at n = 1, wrapping round after the last
                // account. A claim uses up two values of n, so a client that mixes in claims skips
                // some accounts.
                long long account = o.sequential ? 1 + (c + n * o.clients) % o.accounts
                                                 : 1 + static_cast<long long>(random() % o.accounts);
                // The key joins the client number and its counter, so no two requests share one
                // and none can be taken for a repeat of another.
                httplib::Headers headers = {
                    {"Authorization", "Bearer " + seeded.tokens[account - 1]},
                    {"Idempotency-Key", "c" + std::to_string(c) + "-" + std::to_string(n++)}};
                bool withdraw = std::uniform_real_distribution<double>(0, 1)(random) < o.withdrawShare;
                if (withdraw) {
                    auto r = client.Post("/v1/functions/withdraw", headers, "{}", "application/json");
                    // A 403 is an expected refusal and counts as an answered request; any other
                    // status, or no response, is an error.
                    if (!r || (r->status != 200 && r->status != 403)) {
                        // The counter is shared by all clients, so about the first five errors of
                        // the whole run are printed and the rest are only counted.
                        if (errors++ < 5) std::fprintf(stderr, "withdraw: %s\n", Failure(r).c_str());
                        continue;
                    }
                    ++withdrawals;
                    if (r->status == 200 && json::parse(r->body).value("status", "") == "paid") ++paid;
                } else {
                    auto run = client.Post("/v1/functions/startLevel", headers, "{}", "application/json");
                    if (!run || run->status != 200) {
                        if (errors++ < 5) std::fprintf(stderr, "startLevel: %s\n", Failure(run).c_str());
                        continue;
                    }
                    std::string id = json::parse(run->body).value("data", "");
                    // Headers is a multimap: emplacing without erasing first would send both the
                    // old key and the new one.
                    headers.erase("Idempotency-Key");
                    headers.emplace("Idempotency-Key", "g" + std::to_string(c) + "-" + std::to_string(n++));
                    // A level's claim: kept for the verifier, paid by none here.
                    json body = {{"runId", id},
                                 {"level", 1},
                                 {"record", "cmVjb3Jk"},
                                 {"result", {{"won", true}, {"wavesCleared", 3}, {"coins", 12}}}};
                    auto r = client.Post("/v1/functions/claimRun", headers, body.dump(), "application/json");
                    if (!r || r->status != 202) {
                        if (errors++ < 5) std::fprintf(stderr, "claimRun: %s\n", Failure(r).c_str());
                        continue;
                    }
                    ++claims;
                }
            }
        });
    auto started = std::chrono::steady_clock::now();
    for (auto& t : clients)
        t.join();
    // Clients look at the clock only between requests, so the real time can run past the deadline;
    // the rates divide by this measured time, not by the requested seconds.
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    http.Stop();
    // The server thread uses both http and the service, so it must have ended before the service
    // is settled and released below.
    serverThread.join();
    // What a restart does: withdrawals whose payment call timed out are settled by asking.
    long long pendingAtEnd = 0;
    {
        auto db = server::OpenSqlite((dir / "pentashot-server.sqlite3").string());
        // Counted before settling, so the report shows how many withdrawals the load itself left
        // open. The later pending check runs after settling and expects none.
        pendingAtEnd = db->Query("SELECT COUNT(*) FROM withdrawals WHERE status = 'pending'").at(0).Int(0);
    }
    service->SettlePending();
    service.reset();

    std::printf("%s\n", json{{"accounts", o.accounts},
                             {"clients", o.clients},
                             {"seconds", elapsed},
                             {"withdrawRequests", withdrawals.load()},
                             {"withdrawalsPaid", paid.load()},
                             {"withdrawRequestsPerSecond", static_cast<double>(withdrawals) / elapsed},
                             {"paidPerSecond", static_cast<double>(paid) / elapsed},
                             {"claims", claims.load()},
                             {"errors", errors.load()},
                             {"pendingAtEnd", pendingAtEnd}}
                            .dump()
                            .c_str());

    auto db = server::OpenSqlite((dir / "pentashot-server.sqlite3").string());
    bool ok = true;
    // Withdrawals subtract and every other kind adds: a grant of 300, a withdrawal of 120 and its
    // refund of 120 must leave a balance of 300.
    long long mismatched =
        db->Query(
              "SELECT COUNT(*) FROM balances b WHERE b.pt <> (SELECT COALESCE(SUM(CASE kind WHEN 'withdraw' "
              "THEN "
              "-amount ELSE amount END), 0) FROM ledger l WHERE l.account_id = b.account_id)")
            .at(0)
            .Int(0);
    // The & does not short-circuit, so each check runs and prints even when an earlier one has
    // failed.
    ok &=
        Check("ledger sum equals balance", mismatched == 0, std::to_string(mismatched) + " accounts differ");
    long long negative = db->Query("SELECT COUNT(*) FROM balances WHERE pt < 0").at(0).Int(0);
    ok &= Check("no balance below zero", negative == 0, std::to_string(negative) + " below zero");
    // Refunds are netted against withdrawals per account and day: two withdrawals of 100 with one
    // refunded count as 100. Reaching the limit exactly passes; only more than it fails.
    long long over = db->Query(
                           "SELECT COUNT(*) FROM (SELECT account_id, day, SUM(CASE kind WHEN 'withdraw' THEN "
                           "amount ELSE -amount END) AS out FROM ledger WHERE kind IN ('withdraw', 'refund') "
                           "GROUP BY account_id, day) WHERE out > ?",
                           {config.withdrawLimit})
                         .at(0)
                         .Int(0);
    ok &= Check("no account past the daily limit", over == 0, std::to_string(over) + " account-days over");
    long long pending = db->Query("SELECT COUNT(*) FROM withdrawals WHERE status = 'pending'").at(0).Int(0);
    ok &= Check("no withdrawal left pending", pending == 0, std::to_string(pending) + " pending");
    // settledHere takes every withdrawal id whatever its status, because the provider may also
    // know of payments that were not paid; paidHere takes only the paid ones.
    std::set<std::string> paidHere, settledHere;
    long long paidHereSats = 0;
    for (const auto& row : db->Query("SELECT id, amount, status FROM withdrawals")) {
        settledHere.insert(row.Text(0));
        if (row.Text(2) == "paid") {
            paidHere.insert(row.Text(0));
            paidHereSats += row.Int(1);
        }
    }
    httplib::Client payoutClient("127.0.0.1", payoutPort);
    payoutClient.set_bearer_token_auth(payout.apiKey());
    auto log = payoutClient.Get("/v1/payments");
    if (!log || log->status != 200) {
        std::printf("the payout log could not be read: %d\n", log ? log->status : -1);
        return 1;
    }
    long long paidThereSats = 0, payments = 0, strangers = 0;
    std::set<std::string> ids, paidThere;
    json logBody = json::parse(log->body);
    for (const auto& p : logBody["payments"]) {
        std::string id = p["id"];
        ids.insert(id);
        ++payments;
        // Counts payments whose id matches no withdrawal on the server's side.
        if (!settledHere.count(id)) ++strangers;
        if (p["status"] == "paid") {
            paidThere.insert(id);
            paidThereSats += p["amount"].get<long long>();
        }
    }
    // The set drops repeats, so five payments under four ids give 5 against 4 and fail.
    ok &= Check("one payment per id", ids.size() == static_cast<std::size_t>(payments) && strangers == 0,
                std::to_string(payments) + " payments, " + std::to_string(ids.size()) + " ids, " +
                    std::to_string(strangers) + " for no withdrawal");
    // Comparing the ids catches a payment known to one side only; comparing the totals also
    // catches a differing amount or an id paid twice, which the sets alone would hide.
    ok &= Check("paid here equals paid there", paidHere == paidThere && paidHereSats == paidThereSats,
                std::to_string(paidHere.size()) + " / " + std::to_string(paidThere.size()) + " payments, " +
                    std::to_string(paidHereSats) + " / " + std::to_string(paidThereSats) + " sats");
    // Stopped only now that the payment log has been read; the thread must be joined before payout
    // goes out of scope.
    payout.Stop();
    payoutThread.join();
    fs::remove_all(dir);
    return ok ? 0 : 1;
}
