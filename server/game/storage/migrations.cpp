#include "server/game/storage/migrations.h"

#include <string>
#include <vector>

namespace server {
namespace {

struct Migration {
    int version;
    std::vector<std::string> common;
    std::vector<std::string> sqlite;
    std::vector<std::string> postgres;
};

// The ledger is the record of every point that moved: rows are only ever added. `balances` holds its
// running sum per account in the same transaction, with the rule that it never goes below zero.
const std::vector<Migration>& Migrations() {
    static const std::vector<Migration> list = {
        {1,
         {
             "CREATE TABLE sessions (token_hash TEXT PRIMARY KEY, account_id BIGINT NOT NULL REFERENCES "
             "accounts(id),"
             " expires_at BIGINT NOT NULL)",
             "CREATE INDEX sessions_account ON sessions (account_id)",
             "CREATE TABLE balances (account_id BIGINT PRIMARY KEY REFERENCES accounts(id),"
             " pt BIGINT NOT NULL CHECK (pt >= 0), version BIGINT NOT NULL)",
             "CREATE INDEX ledger_account_day ON ledger (account_id, day)",
             "CREATE UNIQUE INDEX ledger_grant_once ON ledger (reason, ref) WHERE kind = 'grant' AND ref <> "
             "''",
             "CREATE TABLE runs (id TEXT PRIMARY KEY, account_id BIGINT NOT NULL REFERENCES accounts(id),"
             " issued_at BIGINT NOT NULL)",
             "CREATE TABLE scores (account_id BIGINT NOT NULL REFERENCES accounts(id), statistic TEXT NOT "
             "NULL,"
             " value BIGINT NOT NULL, updated_at BIGINT NOT NULL, PRIMARY KEY (account_id, statistic))",
             "CREATE TABLE idempotency (account_id BIGINT NOT NULL, key TEXT NOT NULL, request_hash TEXT NOT "
             "NULL,"
             " status INTEGER NOT NULL, body TEXT NOT NULL, created_at BIGINT NOT NULL, PRIMARY KEY "
             "(account_id, key))",
         },
         {
             "CREATE TABLE accounts (id INTEGER PRIMARY KEY, device TEXT NOT NULL UNIQUE, secret_hash TEXT "
             "NOT NULL,"
             " display_name TEXT, name_key TEXT UNIQUE, created_at BIGINT NOT NULL)",
             "CREATE TABLE ledger (id INTEGER PRIMARY KEY, account_id BIGINT NOT NULL REFERENCES "
             "accounts(id),"
             " kind TEXT NOT NULL CHECK (kind IN ('grant', 'withdraw', 'refund')), amount BIGINT NOT NULL"
             " CHECK (amount > 0), reason TEXT NOT NULL, ref TEXT NOT NULL, day INTEGER NOT NULL,"
             " created_at BIGINT NOT NULL)",
             "CREATE TRIGGER ledger_no_update BEFORE UPDATE ON ledger BEGIN"
             " SELECT RAISE(ABORT, 'the ledger is append-only'); END",
             "CREATE TRIGGER ledger_no_delete BEFORE DELETE ON ledger BEGIN"
             " SELECT RAISE(ABORT, 'the ledger is append-only'); END",
         },
         {
             "CREATE TABLE accounts (id BIGSERIAL PRIMARY KEY, device TEXT NOT NULL UNIQUE, secret_hash TEXT "
             "NOT NULL,"
             " display_name TEXT, name_key TEXT UNIQUE, created_at BIGINT NOT NULL)",
             "CREATE TABLE ledger (id BIGSERIAL PRIMARY KEY, account_id BIGINT NOT NULL REFERENCES "
             "accounts(id),"
             " kind TEXT NOT NULL CHECK (kind IN ('grant', 'withdraw', 'refund')), amount BIGINT NOT NULL"
             " CHECK (amount > 0), reason TEXT NOT NULL, ref TEXT NOT NULL, day INTEGER NOT NULL,"
             " created_at BIGINT NOT NULL)",
             "CREATE FUNCTION ledger_append_only() RETURNS trigger LANGUAGE plpgsql AS"
             " $$ BEGIN RAISE EXCEPTION 'the ledger is append-only'; END $$",
             "CREATE TRIGGER ledger_no_change BEFORE UPDATE OR DELETE ON ledger"
             " FOR EACH ROW EXECUTE FUNCTION ledger_append_only()",
         }},
        // A withdrawal is pending from its debit until the payout provider answers: paid, or failed and
        // refunded. Its id is the payment's id at the provider.
        {2,
         {
             "CREATE TABLE withdrawals (id TEXT PRIMARY KEY, account_id BIGINT NOT NULL REFERENCES "
             "accounts(id),"
             " amount BIGINT NOT NULL CHECK (amount > 0), status TEXT NOT NULL CHECK (status IN ('pending',"
             " 'paid', 'failed')), message TEXT NOT NULL, day INTEGER NOT NULL, created_at BIGINT NOT NULL,"
             " settled_at BIGINT)",
             "CREATE INDEX withdrawals_pending ON withdrawals (status)",
             "CREATE TABLE remote_records (account_id BIGINT PRIMARY KEY REFERENCES accounts(id),"
             " gamer_tag TEXT NOT NULL, email TEXT NOT NULL, updated_at BIGINT NOT NULL)",
         },
         {},
         {}},
        // A lucky-wheel spin the server drew: the account's spin number, its piece and prize as drawn, on the
        // server's UTC day.
        // A points spin is granted once, through the ledger with reason "wheel" and the spin id as its ref.
        {3,
         {
             "CREATE TABLE wheel_spins (id TEXT PRIMARY KEY, account_id BIGINT NOT NULL REFERENCES "
             "accounts(id),"
             " number BIGINT NOT NULL, piece INTEGER NOT NULL, category TEXT NOT NULL, amount BIGINT NOT "
             "NULL, day INTEGER NOT NULL,"
             " created_at BIGINT NOT NULL, claimed_at BIGINT, balance_after BIGINT)",
             "CREATE UNIQUE INDEX wheel_spins_account_number ON wheel_spins (account_id, number)",
             "CREATE INDEX wheel_spins_account_day ON wheel_spins (account_id, day)",
         },
         {},
         {}},
        // A game account's payout account, set by the payout login; withdrawals pay only to it.
        {4,
         {
             "CREATE TABLE payout_links (account_id BIGINT PRIMARY KEY REFERENCES accounts(id),"
             " payout_account BIGINT NOT NULL, handle TEXT NOT NULL, email TEXT NOT NULL,"
             " linked_at BIGINT NOT NULL)",
         },
         {},
         {}},
        // Several servers on one database. A pending withdrawal is leased (until `lease_until`, in
        // milliseconds) by the server paying or asking about it, so only one does. Name and score changes
        // carry the millisecond they were made, so each server picks up the others' changes. The tables
        // that only grow are pruned by age.
        {5,
         {
             "ALTER TABLE withdrawals ADD COLUMN lease_until BIGINT NOT NULL DEFAULT 0",
             "ALTER TABLE accounts ADD COLUMN name_changed_ms BIGINT NOT NULL DEFAULT 0",
             "CREATE INDEX accounts_name_changed ON accounts (name_changed_ms)",
             "ALTER TABLE scores ADD COLUMN changed_ms BIGINT NOT NULL DEFAULT 0",
             "CREATE INDEX scores_changed ON scores (changed_ms)",
             "CREATE INDEX scores_rank ON scores (statistic, value)",
             "CREATE INDEX idempotency_age ON idempotency (created_at)",
             "CREATE INDEX runs_age ON runs (issued_at)",
             "CREATE INDEX sessions_age ON sessions (expires_at)",
         },
         {},
         {}},
        // The operators' console: a frozen account gets no grants and no withdrawals; every operator
        // action is kept in the audit log, rows only ever added.
        {6,
         {
             "CREATE TABLE account_freezes (account_id BIGINT PRIMARY KEY REFERENCES accounts(id),"
             " reason TEXT NOT NULL, frozen_at BIGINT NOT NULL)",
             "CREATE INDEX admin_audit_at ON admin_audit (at)",
         },
         {
             "CREATE TABLE admin_audit (id INTEGER PRIMARY KEY, at BIGINT NOT NULL, remote TEXT NOT NULL,"
             " action TEXT NOT NULL, target TEXT NOT NULL, outcome TEXT NOT NULL, detail TEXT NOT NULL)",
             "CREATE TRIGGER admin_audit_no_update BEFORE UPDATE ON admin_audit BEGIN"
             " SELECT RAISE(ABORT, 'the audit log is append-only'); END",
             "CREATE TRIGGER admin_audit_no_delete BEFORE DELETE ON admin_audit BEGIN"
             " SELECT RAISE(ABORT, 'the audit log is append-only'); END",
         },
         {
             "CREATE TABLE admin_audit (id BIGSERIAL PRIMARY KEY, at BIGINT NOT NULL, remote TEXT NOT NULL,"
             " action TEXT NOT NULL, target TEXT NOT NULL, outcome TEXT NOT NULL, detail TEXT NOT NULL)",
             "CREATE FUNCTION admin_audit_append_only() RETURNS trigger LANGUAGE plpgsql AS"
             " $$ BEGIN RAISE EXCEPTION 'the audit log is append-only'; END $$",
             "CREATE TRIGGER admin_audit_no_change BEFORE UPDATE OR DELETE ON admin_audit"
             " FOR EACH ROW EXECUTE FUNCTION admin_audit_append_only()",
         }},
        // Proof of play. A run carries the seed its level is played with and when it expires; a ticket is
        // a run issued ahead for offline play. A run is claimed once: the claim keeps the run's record (as
        // base64, read only by the verifier) and the result the player saw, pending until a verifier
        // (leasing it until `lease_until`, in milliseconds) writes its verdict, and with it the grant. The
        // best score an account's verified runs support, per statistic, bounds what it may send.
        {7,
         {
             "ALTER TABLE runs ADD COLUMN seed TEXT NOT NULL DEFAULT '0'",
             "ALTER TABLE runs ADD COLUMN expires_at BIGINT NOT NULL DEFAULT 0",
             "ALTER TABLE runs ADD COLUMN ticket INTEGER NOT NULL DEFAULT 0",
             "ALTER TABLE runs ADD COLUMN used INTEGER NOT NULL DEFAULT 0",
             "UPDATE runs SET expires_at = issued_at + 172800",
             "CREATE INDEX runs_stock ON runs (account_id, ticket, used, expires_at)",
             "CREATE INDEX runs_expiry ON runs (expires_at)",
             "CREATE TABLE claims (run_id TEXT PRIMARY KEY, account_id BIGINT NOT NULL REFERENCES "
             "accounts(id),"
             " level INTEGER NOT NULL, seed TEXT NOT NULL, record TEXT NOT NULL, won INTEGER NOT NULL,"
             " waves INTEGER NOT NULL, coins BIGINT NOT NULL, issued_at BIGINT NOT NULL,"
             " claimed_at BIGINT NOT NULL, claimed_ms BIGINT NOT NULL, state TEXT NOT NULL CHECK (state IN"
             " ('pending', 'verified', 'refused')), reason TEXT NOT NULL DEFAULT '', points BIGINT NOT NULL"
             " DEFAULT 0, verified_score BIGINT NOT NULL DEFAULT 0, verdict_ms BIGINT NOT NULL DEFAULT 0,"
             " lease_until BIGINT NOT NULL DEFAULT 0, attempts INTEGER NOT NULL DEFAULT 0)",
             "CREATE INDEX claims_queue ON claims (state, lease_until, claimed_ms)",
             "CREATE INDEX claims_account ON claims (account_id)",
             "CREATE TABLE verified_scores (account_id BIGINT NOT NULL REFERENCES accounts(id),"
             " statistic TEXT NOT NULL, value BIGINT NOT NULL, run_id TEXT NOT NULL,"
             " updated_at BIGINT NOT NULL, changed_ms BIGINT NOT NULL, PRIMARY KEY (account_id, statistic))",
             "CREATE INDEX verified_scores_changed ON verified_scores (changed_ms)",
             // The daily withdrawal limit is the payout account's, shared by every game account linked to it.
             "CREATE INDEX payout_links_payee ON payout_links (payout_account)",
             "ALTER TABLE withdrawals ADD COLUMN payout_account BIGINT NOT NULL DEFAULT 0",
             "UPDATE withdrawals SET payout_account = COALESCE((SELECT l.payout_account FROM payout_links l"
             " WHERE l.account_id = withdrawals.account_id), 0)",
             "CREATE INDEX withdrawals_payee_day ON withdrawals (payout_account, day)",
         },
         {},
         {}},
        // Limits every server shares: the accounts each source address may still create (the time its
        // allowance is whole again, in microseconds), and the settings the verifiers read from the
        // servers (server/game/storage/shared_settings.h).
        {8,
         {
             "CREATE TABLE creation_quota (address TEXT PRIMARY KEY, full_at_us BIGINT NOT NULL)",
             "CREATE TABLE shared_settings (name TEXT PRIMARY KEY, value BIGINT NOT NULL)",
             // Claims with a verdict are pruned by its age.
             "CREATE INDEX claims_verdict ON claims (verdict_ms)",
         },
         {},
         {}},
        // A day's withdrawals and refunds without its grants: every points reply shows the day's
        // withdrawals, and an active account's grants of the day would otherwise be read with them.
        {9,
         {
             "CREATE INDEX ledger_money_out ON ledger (account_id, day, kind, amount) WHERE kind <> 'grant'",
         },
         {},
         {}},
    };
    return list;
}

}  // namespace

void Migrate(Database& db) {
    InTransaction(db, [&] {
        if (db.dialect() == Dialect::Postgres) {
            // One server at a time migrates; others wait here.
            db.Exec("SELECT pg_advisory_xact_lock(7305)");
        }
        db.Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        auto rows = db.Query("SELECT version FROM schema_version");
        int current = rows.empty() ? 0 : static_cast<int>(rows[0].Int(0));
        if (rows.empty()) db.Exec("INSERT INTO schema_version (version) VALUES (0)");
        if (current > kSchemaVersion)
            throw DatabaseError("the database has schema version " + std::to_string(current) +
                                    ", newer than this server's " + std::to_string(kSchemaVersion),
                                false);
        for (const auto& m : Migrations()) {
            if (m.version <= current) continue;
            for (const auto& sql : db.dialect() == Dialect::Sqlite ? m.sqlite : m.postgres)
                db.Exec(sql);
            for (const auto& sql : m.common)
                db.Exec(sql);
            db.Exec("UPDATE schema_version SET version = ?", {static_cast<long long>(m.version)});
        }
    });
}

}  // namespace server
