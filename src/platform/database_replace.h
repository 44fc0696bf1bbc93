#pragma once
// New content put in a database file's place through the engine, as an import or a restore needs it.
#include <cstdint>
#include <string>

#include "platform/database.h"

namespace platform {

// Puts the content of the database file `source` in the place of `db`'s through the engine: under the
// file's write lock and in one unit of work, so a program holding the file is waited for and no journal
// of another program ever plays into the new content. The source is marked first (its user version one
// above the file's), and every other connection's next commit is then refused as replaced ("…已被导入的
// 标准接口数据替换，请重新登录！"), its work undone. Throws SqlError, the file unchanged, when another
// program keeps holding the file (busy) or the copy fails; outside a transaction only.
void ReplaceDatabaseContent(Database& db, const std::string& source);

// The file's user version, the mark a replacement leaves.
std::int64_t ReadReplacementMark(Database& db);

}  // namespace platform
