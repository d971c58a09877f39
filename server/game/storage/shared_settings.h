// Settings that the server and the verifiers beside it must agree on. Each server writes its own at its
// start; a verifier reads them from the same database, so it needs no copy of the server's configuration.
// Servers on one database run with the same settings, so the last one started speaks for all.
#pragma once

#include <optional>
#include <string>

#include "server/db/database.h"

namespace server {

// Verified level-win points one account can be granted per UTC day.
inline constexpr const char* kDailyGrantCapSetting = "daily-cap";
inline constexpr long long kDefaultDailyGrantCap = 50;

void PublishSetting(Database& db, const std::string& name, long long value);
std::optional<long long> ReadSetting(Database& db, const std::string& name);

}  // namespace server
