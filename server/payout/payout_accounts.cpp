/*
 * Keeps payout accounts and login codes in two tables of one SQLite database. FindOrCreate turns a
 * handle and e-mail into an account id, IssueCode stores a code's digest against that id, and
 * Exchange turns the code back into the account. These three each run one transaction under the
 * object's mutex. Callers pass the time in, so issuing and exchanging must use the same clock.
 */
#include "server/payout/payout_accounts.h"

#include <filesystem>

#include "server/common/crypto.h"

namespace server {

PayoutAccounts::PayoutAccounts(const std::string& dataDir, long long codeTtlSeconds) : ttl_(codeTtlSeconds) {
    std::filesystem::create_directories(dataDir);
    db_ = OpenSqlite((std::filesystem::path(dataDir) / "pentashot-payout-accounts.sqlite3").string());
    db_->Exec(
        "CREATE TABLE IF NOT EXISTS payout_accounts (id INTEGER PRIMARY KEY, handle TEXT NOT NULL UNIQUE,"
        " email TEXT NOT NULL, created_at BIGINT NOT NULL)");
    db_->Exec(
        "CREATE TABLE IF NOT EXISTS login_codes (code_hash TEXT PRIMARY KEY, account_id BIGINT NOT NULL"
        " REFERENCES payout_accounts(id), redirect TEXT NOT NULL, expires_at BIGINT NOT NULL,"
        " used INTEGER NOT NULL DEFAULT 0)");
}

PayoutAccounts::~PayoutAccounts() = default;

std::optional<PayoutAccount> PayoutAccounts::FindOrCreate(const std::string& handle,
                                                          const std::string& email) {
    // The lock spans the lookup and the insert, so two first logins with one handle cannot both
    // miss and then both insert. The e-mail is compared byte for byte: another letter case counts
    // as another address.
    std::lock_guard lock(mutex_);
    return InTransaction(*db_, [&]() -> std::optional<PayoutAccount> {
        auto rows = db_->Query("SELECT id, email FROM payout_accounts WHERE handle = ?", {handle});
        if (!rows.empty()) {
            if (rows[0].Text(1) != email) return std::nullopt;
            return PayoutAccount{rows[0].Int(0), handle, email};
        }
        long long id = db_->Query(
                              "INSERT INTO payout_accounts (handle, email, created_at) VALUES (?, ?, 0)"
                              " RETURNING id",
                              {handle, email})
                           .at(0)
                           .Int(0);
        return PayoutAccount{id, handle, email};
    });
}

std::string PayoutAccounts::IssueCode(long long account, const std::string& redirect, long long now) {
    std::string code = RandomHex(24);
    std::lock_guard lock(mutex_);
    InTransaction(*db_, [&] {
        // Sweeps by the same boundary Exchange uses: with a lifetime of 60, a code issued at 1000
        // works at 1059 and is refused from 1060 on. Used codes also keep their row until then.
        db_->Exec("DELETE FROM login_codes WHERE expires_at <= ?", {now});
        db_->Exec("INSERT INTO login_codes (code_hash, account_id, redirect, expires_at) VALUES (?, ?, ?, ?)",
                  {Sha256Hex(code), account, redirect, now + ttl_});
    });
    return code;
}

std::optional<PayoutAccount> PayoutAccounts::Exchange(const std::string& code, const std::string& redirect,
                                                      long long now) {
    if (code.empty() || code.size() > 128) return std::nullopt;
    std::lock_guard lock(mutex_);
    return InTransaction(*db_, [&]() -> std::optional<PayoutAccount> {
        std::string digest = Sha256Hex(code);
        auto rows = db_->Query(
            "SELECT c.account_id, c.redirect, c.expires_at, c.used, a.handle, a.email FROM login_codes c"
            " JOIN payout_accounts a ON a.id = c.account_id WHERE c.code_hash = ?",
            {digest});
        if (rows.empty() || rows[0].Int(3) != 0) return std::nullopt;
        // Marked before the expiry and redirect tests, so a failed attempt uses the code up too;
        // below them, a code could be retried with other addresses.
        db_->Exec("UPDATE login_codes SET used = 1 WHERE code_hash = ?", {digest});
        if (rows[0].Int(2) <= now || rows[0].Text(1) != redirect) return std::nullopt;
        return PayoutAccount{rows[0].Int(0), rows[0].Text(4), rows[0].Text(5)};
    });
}

}  // namespace server
