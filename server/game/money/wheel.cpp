// The lucky wheel on the server: every spin's piece is drawn here from the server's copy of the table, so
// the game can only animate to it; a points spin is granted once per spin id, and only so many spins a day
// can land on points at all.
#include <random>

#include "server/common/crypto.h"
#include "server/game/console/freezes.h"
#include "server/game/service.h"

namespace server {
namespace {

using nlohmann::json;

// Together with the spin id as ref this identifies a grant's ledger row, so a changed text would
// no longer match rows already stored.
constexpr const char* kWheelReason = "wheel";

}  // namespace

// An empty function is allowed: the next WheelRandomBelow then builds the default source.
void GameService::SetWheelRandom(wheel::Random random) {
    std::lock_guard lock(wheelRandomMutex_);
    wheelRandom_ = std::move(random);
}

// Gives 0 to n - 1, so n must be at least 1. The lock is held through the call because drawing
// changes the generator's state.
int GameService::WheelRandomBelow(int n) {
    std::lock_guard lock(wheelRandomMutex_);
    if (!wheelRandom_) {
        // Shared, so that copies of the function advance one generator instead of each repeating
        // the same sequence.
        auto engine = std::make_shared<std::mt19937_64>(std::random_device{}());
        wheelRandom_ = [engine](int below) {
            return static_cast<int>(std::uniform_int_distribution<int>(0, below - 1)(*engine));
        };
    }
    return wheelRandom_(n);
}

// The three common fields are set last and win over the same names in extra. Balances are added
// here, so a caller that changes them must do so first.
HttpReply GameService::WheelReply(int status, const std::string& type, bool success, const std::string& data,
                                  long long account, json extra) {
    extra["type"] = type;
    extra["success"] = success;
    extra["data"] = data;
    return {status, WithBalances(std::move(extra), account)};
}

// Picks a piece and stores it as a spin, but pays nothing: points reach the balance in ClaimWheel.
// It must run inside a transaction, since the row lock lasts only as long as that does.
HttpReply GameService::DrawWheel(long long account) {
    // Several servers can share one PostgreSQL: the account's row is locked before today's spins are counted.
    if (db_->dialect() == Dialect::Postgres)
        db_->Exec("SELECT pt FROM balances WHERE account_id = ? FOR UPDATE", {account});
    const long long today = clock_.DayNumber();
    // Counts points spins as drawn, claimed or not, so leaving them unclaimed does not earn more.
    const long long pointSpins =
        db_->Query("SELECT COUNT(*) FROM wheel_spins WHERE account_id = ? AND day = ? AND category = 'Money'",
                   {account, today})
            .at(0)
            .Int(0);
    // Numbers run on across days, so the previous piece is known after midnight too. A first spin
    // gets number 1 and previous piece 0.
    auto last = db_->Query(
        "SELECT number, piece FROM wheel_spins WHERE account_id = ? ORDER BY number DESC LIMIT 1", {account});
    const long long number = last.empty() ? 1 : last[0].Int(0) + 1;
    const int previous = last.empty() ? 0 : static_cast<int>(last[0].Int(1));
    // With a cap of 3, points are open after two such spins today and closed after three.
    const bool points = pointSpins < config_.wheelPointSpins;
    const wheel::Random random = [this](int n) { return WheelRandomBelow(n); };
    const int piece = wheel::Draw(wheel_, random, previous, points).piece;
    // Nothing is stored in this case, so the next draw sees the same number and previous piece.
    if (piece < 0)
        return WheelReply(409, "drawWheel", false, "no piece of the wheel can be drawn today", account,
                          {{"error", "no_piece"}});
    const wheel::Piece& drawn = wheel_.pieces[std::size_t(piece)];
    const std::string id = RandomHex(16);
    // Category and amount are copied into the row, so a later claim pays what was drawn even if
    // the wheel's table has changed.
    db_->Exec(
        "INSERT INTO wheel_spins (id, account_id, number, piece, category, amount, day, created_at)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        {id, account, number, static_cast<long long>(piece), std::string(wheel::CategoryName(drawn.category)),
         drawn.amount, today, clock_.NowSeconds()});
    // With a cap of 3 and two earlier points spins, landing on points leaves 3 - 2 - 1 = 0. A cap
    // lowered during the day can make this negative, which the reply shows as 0.
    const long long left = config_.wheelPointSpins - pointSpins - (wheel_.IsPoints(piece) ? 1 : 0);
    return WheelReply(200, "drawWheel", true, id, account,
                      {{"spinId", id},
                       {"piece", piece},
                       {"category", wheel::CategoryName(drawn.category)},
                       {"amount", drawn.amount},
                       {"pointSpinsLeft", std::max(0LL, left)}});
}

// Grants a spin's points once. The ledger row, the balance and the claimed mark belong to one
// transaction, which the caller must have open.
HttpReply GameService::ClaimWheel(long long account, const json& args) {
    auto refuse = [&](int status, const std::string& error, const std::string& message) {
        return WheelReply(status, "claimWheel", false, message, account, {{"error", error}});
    };
    if (!args.contains("spinId") || !args["spinId"].is_string())
        return refuse(400, "bad_request", "spinId must be a string");
    const std::string id = args["spinId"];
    // Checked before the spin is read, so a frozen account is refused even a repeat of a claim
    // already paid.
    if (console::IsFrozen(*db_, account)) return refuse(403, "frozen", console::kFrozenMessage);
    if (db_->dialect() == Dialect::Postgres)
        db_->Exec("SELECT pt FROM balances WHERE account_id = ? FOR UPDATE", {account});
    // Read after the row lock, so of two claims of one spin the second sees claimed_at set.
    auto rows = db_->Query(
        "SELECT account_id, category, amount, day, claimed_at, balance_after FROM wheel_spins WHERE id = ?",
        {id});
    // Another account's spin reads as no spin at all.
    if (rows.empty() || rows[0].Int(0) != account) return refuse(404, "unknown_spin", "unknown spin id");
    const SqlRow& spin = rows[0];
    const long long amount = spin.Int(2);
    if (spin.Text(1) != wheel::CategoryName(wheel::Category::Money) || amount <= 0)
        return refuse(409, "no_points", "this spin pays no points");
    json granted = {{"spinId", id}, {"granted", amount}};
    // A repeat grants nothing and succeeds with the balance stored by the first claim, while the
    // added balances are the current ones.
    if (!spin.IsNull(4)) {
        granted["again"] = true;
        return WheelReply(200, "claimWheel", true, std::to_string(spin.Int(5)), account, std::move(granted));
    }
    // The draw already keeps a day's points spins under the cap; this holds it when the cap was lowered
    // since.
    const long long paidThatDay =
        db_->Query(
               "SELECT COUNT(*) FROM wheel_spins WHERE account_id = ? AND day = ? AND "
               "category = 'Money' AND claimed_at IS NOT NULL",
               {account, spin.Int(3)})
            .at(0)
            .Int(0);
    // Counted on the day of the draw, not of the claim. If two of a day's three spins are paid
    // when the cap drops from 3 to 2, the third is refused.
    if (paidThatDay >= config_.wheelPointSpins)
        return refuse(
            403, "daily_cap",
            "the daily cap of " + std::to_string(config_.wheelPointSpins) + " points spins is reached");
    const long long now = clock_.NowSeconds();
    // The ledger row carries the day of the claim, which can be later than the spin's.
    db_->Exec(
        "INSERT INTO ledger (account_id, kind, amount, reason, ref, day, created_at)"
        " VALUES (?, 'grant', ?, ?, ?, ?, ?)",
        {account, amount, std::string(kWheelReason), id, static_cast<long long>(clock_.DayNumber()), now});
    // The new balance comes from the update itself. Without a balances row at(0) throws, before
    // the spin is marked claimed.
    auto updated =
        db_->Query("UPDATE balances SET pt = pt + ?, version = version + 1 WHERE account_id = ? RETURNING pt",
                   {amount, account});
    const long long pt = updated.at(0).Int(0);
    db_->Exec("UPDATE wheel_spins SET claimed_at = ?, balance_after = ? WHERE id = ?", {now, pt, id});
    return WheelReply(200, "claimWheel", true, std::to_string(pt), account, std::move(granted));
}

}  // namespace server
