#pragma once
// A write whose caller reads "no row changed" as "taken" or "not stored": only the engine's refusal of
// the values may answer so. Everything else a write can meet (a full disk, an I/O error, a read-only
// file, another program's lock) is told as what it is.
#include <string_view>

#include "platform/database.h"

namespace platform {

// Runs the statement with `options` (dbDenyWrite, say); answers the rows it changed, or 0 when the
// engine refused its values (a CHECK, NOT NULL or UNIQUE rule, a trigger's abort) and the transaction
// goes on. Any other failure, and a refusal that ended the whole transaction, throws SqlError.
int executeUnlessRefused(Database& db, std::string_view sql, int options);

}  // namespace platform
