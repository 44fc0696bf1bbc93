#pragma once
// A write that compares what a window showed, or that may happen once, runs inside the unit of work
// that made its checks: an import or a restore between the checks and the write is then told (by the
// unit's begin) rather than written into.
#include <string_view>

namespace platform {

class Database;

// Throws SqlError naming `writer` when no unit of work is open on the connection.
void RequireUnitOfWork(const Database& db, std::string_view writer);

}  // namespace platform
