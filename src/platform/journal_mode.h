#pragma once
// The journal mode of a database file. A transaction over attached files commits all of them or none
// only on the rollback journal; under a write-ahead log (which any SQLite client can switch a file to,
// and which then stays in the file) each file commits on its own.
#include <string>
#include <string_view>

namespace platform {

class Database;

// The journal mode of the file attached under `schema` ("main", "chd", ...), in lower case as the
// engine names it: "delete", "wal", "truncate", ...
std::string journalMode(Database& db, std::string_view schema = "main");

// True when that file keeps a write-ahead log.
bool usesWriteAheadLog(Database& db, std::string_view schema = "main");

// Puts a file on a write-ahead log back on the rollback journal. The engine does so only while no
// other connection has the file open; otherwise the file is left as it is. Answers whether the file
// is now off the write-ahead log (true at once for a file that never was on one); never throws.
bool leaveWriteAheadLog(Database& db, std::string_view schema = "main");

}  // namespace platform
