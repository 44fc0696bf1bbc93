#pragma once
#include <string>
#include <string_view>

namespace platform {

// Rewrites a "Create Table" statement written with Jet's column types for SQLite:
// CHAR(n)/TEXT(n)/VARCHAR(n) columns compare without regard to case and refuse values longer
// than n GBK bytes, as Jet refused them; MEMO keeps its texts as text; COUNTER becomes an
// auto-numbered key. Any other statement is returned unchanged.
std::string rewriteCreateTable(std::string_view sql);

}  // namespace platform
