// The link from a game account to its payout account: the game hands over the one-time code its login
// brought back; this server trades it with the payout service itself, so no client can claim a payout
// account by naming it. A withdrawal pays only to the linked account.
#include <httplib.h>

#include <cstdio>

#include "server/common/loopback_redirect.h"
#include "server/game/service.h"

namespace server {
namespace {

using nlohmann::json;

// The one shape of every refused link: a short code under "error" for the client to branch on, and
// the text to show under "data".
HttpReply LinkRefusal(int status, const std::string& error, const std::string& message) {
    return {status,
            json{{"success", false}, {"type", "payoutLink"}, {"error", error}, {"data", message}}.dump()};
}

}  // namespace

// Checks the request, trades the code over HTTP, and only then takes the database lock to count
// and write the link. Every refusal leaves the links as they were.
HttpReply GameService::LinkPayout(long long account, const std::string& body) {
    json request = json::parse(body, nullptr, false);
    // Text that does not parse gives a discarded value, which is no object. That test must come
    // first: [] throws on arrays and strings, while on an object it adds a null for a missing key,
    // which then fails is_string.
    if (!request.is_object() || !request["code"].is_string() || !request["redirectUri"].is_string())
        return LinkRefusal(400, "bad_request", "a link is {\"code\": text, \"redirectUri\": text}");
    std::string code = request["code"], redirect = request["redirectUri"];
    // A code of 128 bytes passes, one of 129 is refused before any call is made.
    if (code.empty() || code.size() > 128 || !IsLoopbackRedirect(redirect))
        return LinkRefusal(400, "bad_request", "the code or the return address is not one the login gives");

    // A connection for this call alone, not one of PayoutClient's. Connecting and reading each get
    // the full timeout, so the call can last longer than payoutTimeoutMs.
    httplib::Client client(config_.payoutUrl);
    auto timeout = std::chrono::milliseconds(config_.payoutTimeoutMs);
    client.set_connection_timeout(timeout);
    client.set_read_timeout(timeout);
    if (!config_.payoutKey.empty()) client.set_bearer_token_auth(config_.payoutKey);
    auto res = client.Post("/v1/login-codes/exchange", json{{"code", code}, {"redirectUri", redirect}}.dump(),
                           "application/json");
    if (!res) return LinkRefusal(502, "payout_unavailable", "the payout service did not answer");
    json answer = json::parse(res->body, nullptr, false);
    // This concerns the server's key and not the player's login, so the operator gets a log line
    // and the client a 502.
    if (res->status == 401 || res->status == 403) {
        std::fprintf(stderr, "pentashot-server: the payout service refused this server's key\n");
        return LinkRefusal(502, "payout_unavailable", "the payout service refused the game server");
    }
    if (res->status == 400) return LinkRefusal(403, "payout_login_refused", "the payout login was refused");
    // An answer that did not parse is caught here by is_object, before its fields are read.
    if (res->status != 200 || !answer.is_object() || !answer["payoutAccount"].is_number_integer() ||
        !answer["handle"].is_string() || !answer["email"].is_string())
        return LinkRefusal(502, "payout_unavailable",
                           "the payout service answered " + std::to_string(res->status));
    long long payee = answer["payoutAccount"];
    std::string handle = answer["handle"], email = answer["email"];
    bool full = false;
    {
        // Taken only after the provider has answered, so a slow call does not hold up other users
        // of the database.
        std::lock_guard lock(dbMutex_);
        InTransaction(*db_, [&] {
            // Must precede the count. With a limit of 3 and two links, two accounts linking at
            // once could otherwise both count 2 and make it four.
            LockPayee(payee);
            // The account's own link is left out, so linking again to the same payout account is
            // not refused by itself: with a limit of 3, two others pass and three do not.
            long long others =
                db_->Query("SELECT COUNT(*) FROM payout_links WHERE payout_account = ? AND account_id <> ?",
                           {payee, account})
                    .at(0)
                    .Int(0);
            // Many free game accounts on one payout account would multiply what it can be paid.
            if (others >= config_.linksPerPayoutAccount) {
                full = true;
                return;
            }
            // One row per game account: linking to another payout account replaces the old link
            // and so frees its place there.
            db_->Exec(
                "INSERT INTO payout_links (account_id, payout_account, handle, email, linked_at)"
                " VALUES (?, ?, ?, ?, ?) ON CONFLICT (account_id) DO UPDATE SET"
                " payout_account = excluded.payout_account, handle = excluded.handle,"
                " email = excluded.email, linked_at = excluded.linked_at",
                {account, payee, handle, email, clock_.NowSeconds()});
            // The remote record is the link's: a new link carries it along.
            db_->Exec(
                "UPDATE remote_records SET gamer_tag = ?, email = ?, updated_at = ? WHERE account_id = ?",
                {handle, email, clock_.NowSeconds(), account});
        });
    }
    if (full)
        return LinkRefusal(403, "payout_link_limit",
                           "this payout account is linked to " +
                               std::to_string(config_.linksPerPayoutAccount) +
                               " game accounts already; nothing was changed");
    return {200, json{{"success", true},
                      {"type", "payoutLink"},
                      {"data", "linked"},
                      {"payoutAccount", payee},
                      {"handle", handle},
                      {"email", email}}
                     .dump()};
}

// Empty when the account has no link. It takes no lock itself; CreateWithdrawal calls it with the
// account's row already locked.
std::optional<long long> GameService::LinkedPayoutAccount(long long account) {
    auto rows = db_->Query("SELECT payout_account FROM payout_links WHERE account_id = ?", {account});
    if (rows.empty()) return std::nullopt;
    return rows[0].Int(0);
}

}  // namespace server
