#pragma once
// A write that compares what a window showed, or that may happen once, runs inside the unit of work
// that made its checks: an import or a restore between the checks and the write is then told (by the
// unit's begin) rather than written into.
#include <string_view>

namespace platform {

class Database;

// Throws SqlError naming `writer` when no unit of work is open on the connection.
void RequireUnitOfWork(const Database& db, std::string_view writer);

// Whether a unit of work (a Transaction) this thread opened still holds a connection's transaction,
// and with it the file's write lock. A transaction begun on a connection without a unit (a test's
// stand-in for another program) is not the program's and does not count.
bool UnitOfWorkOpen();

}  // namespace platform
