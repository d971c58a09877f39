// How many accounts one source address may create, kept in the database so that every server on it
// counts against the same allowance. Each address has one row: the moment its allowance would be whole
// again (a token bucket written as the time it is full, so one conditional statement takes a token).
#pragma once

#include <string>

#include "server/db/database.h"

namespace server {

class CreationQuota {
  public:
    // perHour 0: no limit. `burst` accounts may be created at once by an address that has made none lately.
    CreationQuota(long long perHour, long long burst);
    // Takes one of `address`'s allowance at `nowMs`; false, with nothing changed, when none is left.
    bool Take(Database& db, const std::string& address, long long nowMs) const;
    // Whole seconds until an address that was refused may create one again: the refusal's Retry-After.
    int RetryAfterSeconds() const;
    // Forgets addresses whose allowance is whole again: the same as no row.
    static void Prune(Database& db, long long nowMs);

  private:
    long long intervalUs_ = 0;  // one account's share of the hour
    long long burst_ = 1;
};

}  // namespace server
