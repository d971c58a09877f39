// The schema, as numbered migrations applied in order at start; the database records its version.
#pragma once

#include "server/db/database.h"

namespace server {

inline constexpr int kSchemaVersion = 9;

// Brings the schema up to kSchemaVersion. Throws DatabaseError for a database written by a newer server.
void Migrate(Database& db);

}  // namespace server
