#pragma once

#include "server/db/database.hpp"

namespace portal_server {

/// The schema version this build expects.
int CurrentSchemaVersion();

/// Applies the missing migrations in one transaction. Several instances starting together are
/// safe: the transaction takes the database's write lock (SQLite) or an advisory lock (PostgreSQL).
void MigrateSchema(Database& database);

} // namespace portal_server
