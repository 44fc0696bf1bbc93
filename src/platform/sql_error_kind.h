#pragma once
#include "platform/sql_error.h"

namespace platform {

// True when the engine refused the values themselves (a CHECK, NOT NULL or UNIQUE rule), as opposed
// to a held lock, a full disk or a damaged file.
bool refusedByConstraint(const SqlError& error);

// True when another connection held the file beyond the busy wait (a lock or a change in progress).
bool heldByAnotherConnection(const SqlError& error);

// True when the failure is the file's, not the statement's: held, full, unreadable, read-only, damaged.
// Every later write meets it too, so it ends the whole unit of work.
bool failedOnTheFile(const SqlError& error);

}  // namespace platform
