#include "server/game/storage/creation_quota.h"

#include <algorithm>

namespace server {

CreationQuota::CreationQuota(long long perHour, long long burst)
    : intervalUs_(perHour > 0 ? 3'600'000'000LL / perHour : 0), burst_(std::max(1LL, burst)) {}

int CreationQuota::RetryAfterSeconds() const {
    if (intervalUs_ <= 0) return 0;
    return static_cast<int>(std::clamp((intervalUs_ + 999'999) / 1'000'000, 1LL, 86400LL));
}

bool CreationQuota::Take(Database& db, const std::string& address, long long nowMs) const {
    if (intervalUs_ <= 0) return true;
    long long now = nowMs * 1000;
    // full_at is when the allowance is whole again; taking one moves it on by one interval from now or
    // from where it stands, and is allowed while that stays within the burst. Of servers taking the same
    // address at once, the database orders the updates of its row, and each sees the one before.
    const char* later = db.dialect() == Dialect::Postgres ? "GREATEST" : "MAX";
    std::string sql = std::string("INSERT INTO creation_quota (address, full_at_us) VALUES (?, ?)") +
                      " ON CONFLICT (address) DO UPDATE SET full_at_us = " + later +
                      "(creation_quota.full_at_us, ?) + ? WHERE " + later +
                      "(creation_quota.full_at_us, ?) + ? <= ? RETURNING address";
    return !db.Query(sql, {address, now + intervalUs_, now, intervalUs_, now, intervalUs_,
                           now + burst_ * intervalUs_})
                .empty();
}

void CreationQuota::Prune(Database& db, long long nowMs) {
    db.Exec("DELETE FROM creation_quota WHERE full_at_us <= ?", {nowMs * 1000});
}

}  // namespace server
