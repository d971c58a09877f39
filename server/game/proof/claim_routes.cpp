// The request side of proof of play: runs are issued with the seed their level is played with, and a
// finished run comes back as a claim that is stored and answered at once. Nothing here pays: a verifier
// replays the claim's record and writes the verdict and the grant (server/game/proof/claim_queue.h).
#include <string>

#include "server/common/base64.h"
#include "server/common/crypto.h"
#include "server/game/service.h"

namespace server {
namespace {

using nlohmann::json;

// PendingClaim carries the level in an int, and this ceiling fits it.
constexpr long long kMaxLevel = 100000;
// ClaimStatus runs one query for each id while it holds dbMutex_, so this bounds how long one
// request keeps the lock.
constexpr std::size_t kMaxStatusIds = 50;

// The seed travels as decimal text, so hex ff becomes "255". As a JSON number, a value above 2^53
// could be rounded by a client that reads doubles, and one above 2^63 - 1 would not fit a signed
// database integer.
std::string NewSeed() {
    return std::to_string(std::stoull(RandomHex(8), nullptr, 16));
}

// A missing field arrives here as null and fails the type test, which also keeps get from throwing
// on text. A float such as 3.0 is refused too. An unsigned value past the signed range wraps to a
// negative one (2^64 - 1 becomes -1), which fails because the callers' lower bounds are 0 or 1.
bool IsWholeNumber(const json& value, long long low, long long high) {
    return value.is_number_integer() && value.get<long long>() >= low && value.get<long long>() <= high;
}

}  // namespace

// Stores the run before its id and seed are handed out, so ClaimRun can later read the seed from
// the row and need not accept one from the client. The insert leaves out used, so a new run
// depends on the column's default counting as unused.
json GameService::IssueRun(long long account, bool ticket, long long ttlSeconds) {
    std::string id = RandomHex(16), seed = NewSeed();
    long long now = clock_.NowSeconds(), expires = now + ttlSeconds;
    db_->Exec(
        "INSERT INTO runs (id, account_id, issued_at, seed, expires_at, ticket) VALUES (?, ?, ?, ?, ?, ?)",
        {id, account, now, seed, expires, ticket ? 1LL : 0LL});
    return json{{"runId", id}, {"seed", seed}, {"expiresAt", expires}};
}

// The run is stored with ticket 0, so it takes no place in the stock that IssueRuns counts. The
// run id is sent as data here, while IssueRuns sends it as runId.
HttpReply GameService::StartLevel(long long account) {
    json run = IssueRun(account, false, config_.runTtlSeconds);
    json reply = {{"type", "startLevel"},
                  {"success", true},
                  {"data", run["runId"]},
                  {"seed", run["seed"]},
                  {"expiresAt", run["expiresAt"]}};
    return {200, WithBalances(std::move(reply), account)};
}

HttpReply GameService::IssueRuns(long long account, const json& args) {
    if (!IsWholeNumber(args.value("count", json()), 1, 10))
        return ClaimRefusal(400, "issueRuns", "bad_request", "count must be a whole number from 1 to 10",
                            account);
    long long wanted = args["count"].get<long long>();
    // Only unused tickets that have not expired hold a place in the stock. With a stock of 5, 3
    // held and 4 wanted, min(4, 5 - 3) issues 2. If more are held than the stock allows, the
    // difference is negative and the outer max turns it into 0.
    long long held = db_->Query(
                            "SELECT COUNT(*) FROM runs WHERE account_id = ? AND ticket = 1 AND used = 0"
                            " AND expires_at > ?",
                            {account, clock_.NowSeconds()})
                         .at(0)
                         .Int(0);
    // A full stock gets fewer tickets or none, never an error: the client asks again when it has played.
    long long issued = std::max(0LL, std::min(wanted, config_.ticketStock - held));
    // Made an array explicitly, so a full stock answers with an empty list and not with null.
    json runs = json::array();
    for (long long i = 0; i < issued; ++i)
        runs.push_back(IssueRun(account, true, config_.ticketTtlSeconds));
    return {200, WithBalances(json{{"type", "issueRuns"}, {"success", true}, {"runs", runs}}, account)};
}

// A refusal carries the balances just as a success does. The error field holds a fixed code for
// the client to branch on, and data holds the text that explains it.
HttpReply GameService::ClaimRefusal(int status, const std::string& type, const std::string& error,
                                    const std::string& message, long long account) {
    return {
        status,
        WithBalances(json{{"type", type}, {"success", false}, {"error", error}, {"data", message}}, account)};
}

// The checks run from cheap to costly: the shape of the request, the record's size, its decoding,
// then the run's row. Nothing is written until all of them pass, so a refused claim leaves its run
// unused and it can be sent again before it expires.
HttpReply GameService::ClaimRun(long long account, const json& args) {
    auto refuse = [&](int status, const std::string& error, const std::string& message) {
        return ClaimRefusal(status, "claimRun", error, message, account);
    };
    const json result = args.value("result", json());
    // The order of the conditions matters: result must be known to be an object before its members
    // are read, because value throws on any other JSON type. Both numeric upper bounds are
    // inclusive.
    if (!args.value("runId", json()).is_string() ||
        !IsWholeNumber(args.value("level", json()), 1, kMaxLevel) ||
        !args.value("record", json()).is_string() || !result.is_object() ||
        !result.value("won", json()).is_boolean() ||
        !IsWholeNumber(result.value("wavesCleared", json()), 0, 1LL << 31) ||
        !IsWholeNumber(result.value("coins", json()), 0, 1LL << 40))
        return refuse(400, "bad_request",
                      "a claim is {\"runId\": text, \"level\": n, \"record\": base64, \"result\": {\"won\": "
                      "bool, \"wavesCleared\": n, \"coins\": n}}");
    std::string runId = args["runId"], record = args["record"];
    // Sized before it is decoded: an oversized record costs no more than its length.
    if (static_cast<long long>(Base64DecodedSize(record)) > config_.maxRecordBytes)
        return refuse(400, "record_too_large",
                      "a run record may be " + std::to_string(config_.maxRecordBytes) + " bytes");
    // The decoded bytes are dropped, since decoding only proves the text is valid here; the claim
    // stores the base64 as it came. Empty text is refused by its own test.
    if (record.empty() || !Base64Decode(record))
        return refuse(400, "bad_request", "the record is not base64");
    auto run =
        db_->Query("SELECT account_id, expires_at, used, seed, issued_at FROM runs WHERE id = ?", {runId});
    // A run that belongs to another account gets the same answer as one that does not exist.
    if (run.empty() || run[0].Int(0) != account)
        return refuse(400, "unknown_run", "this account has no run \"" + runId + "\"");
    // Tested before the expiry, so a client that repeats a claim after the run's time is up still
    // learns that it was claimed. This flag is only the early answer; the insert below decides
    // between claims that arrive together.
    if (run[0].Int(2) != 0) return refuse(409, "run_used", "this run has been claimed already");
    if (run[0].Int(1) <= clock_.NowSeconds()) return refuse(400, "run_expired", "this run has expired");
    // The claim's row is the run's single use: on another server the same run id waits for this
    // transaction and then finds it.
    bool taken =
        !db_->Query(
                "INSERT INTO claims (run_id, account_id, level, seed, record, won, waves, coins, issued_at,"
                " claimed_at, claimed_ms, state) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'pending')"
                " ON CONFLICT (run_id) DO NOTHING RETURNING run_id",
                {runId, account, args["level"].get<long long>(), run[0].Text(3), record,
                 result["won"].get<bool>() ? 1LL : 0LL, result["wavesCleared"].get<long long>(),
                 result["coins"].get<long long>(), run[0].Int(4), clock_.NowSeconds(), NowMs()})
             .empty();
    // RETURNING gives no row when the conflict clause skipped the insert. That means another claim
    // for this run was stored after used was read as 0 above.
    if (!taken) return refuse(409, "run_used", "this run has been claimed already");
    // Besides refusing later claims early, this takes a ticket out of the count of held ones, so
    // IssueRuns can issue another in its place.
    db_->Exec("UPDATE runs SET used = 1 WHERE id = ?", {runId});
    json reply = {{"type", "claimRun"}, {"success", true}, {"data", "pending"}, {"runId", runId}};
    // 202 because the claim is stored but not judged yet; the client asks ClaimStatus for the
    // verdict with this run id.
    return {202, WithBalances(std::move(reply), account)};
}

HttpReply GameService::ClaimStatus(long long account, const json& args) {
    const json ids = args.value("runIds", json());
    bool good = ids.is_array() && ids.size() <= kMaxStatusIds;
    // Once the list has failed the first test, an empty array is walked in its place, so an
    // oversized list is not scanned. An empty list is valid and gets an empty answer.
    for (const auto& id : good ? ids : json::array())
        good = good && id.is_string();
    if (!good)
        return ClaimRefusal(400, "claimStatus", "bad_request",
                            "runIds must be a list of at most " + std::to_string(kMaxStatusIds) + " run ids",
                            account);
    json claims = json::array();
    // Taken after the ids are checked and held until the reply is built, so it covers the claim
    // reads and the balances.
    std::lock_guard lock(dbMutex_);
    // Run ids this account has not claimed are left out.
    for (const auto& id : ids) {
        auto rows = db_->Query("SELECT state, reason, points FROM claims WHERE run_id = ? AND account_id = ?",
                               {id.get<std::string>(), account});
        if (rows.empty()) continue;
        claims.push_back({{"runId", id},
                          {"state", rows[0].Text(0)},
                          {"reason", rows[0].Text(1)},
                          {"points", rows[0].Int(2)}});
    }
    json reply = {{"type", "claimStatus"}, {"success", true}, {"claims", claims}};
    reply["pt"] = ReadBalances(account).pt;
    return {200, WithBalances(std::move(reply), account)};
}

}  // namespace server
