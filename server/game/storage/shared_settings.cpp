/*
 * Keeps named integers in the shared_settings table, one row per name: a publish overwrites the
 * earlier value, and reading a name nobody has published gives nullopt.
 */
#include "server/game/storage/shared_settings.h"

namespace server {

void PublishSetting(Database& db, const std::string& name, long long value) {
    db.Exec(
        "INSERT INTO shared_settings (name, value) VALUES (?, ?)"
        " ON CONFLICT (name) DO UPDATE SET value = excluded.value",
        {name, value});
}

std::optional<long long> ReadSetting(Database& db, const std::string& name) {
    auto rows = db.Query("SELECT value FROM shared_settings WHERE name = ?", {name});
    if (rows.empty()) return std::nullopt;
    return rows[0].Int(0);
}

}  // namespace server
