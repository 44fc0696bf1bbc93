#pragma once
// The inventory data file (*.CHD). The inventory program that writes its documents is not part of this
// system and its Jet files cannot be opened here; this system reads and maintains a SQLite stand-in
// with the tables and columns the generator and the catalogue choosers use. Its schema is plain
// SQLite (texts compare through the built-in NOCASE; no collation, function or check of this
// program's), so any SQLite client can write its documents. The schema lives here once: the creator
// makes an empty file of it, the upgrade makes an older file plain and the checker tells what an
// existing file lacks.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/data_access.h"

// Creates an empty inventory data file at `path` (which must not exist): every table, and SysCsTab.
std::unique_ptr<CDaoDatabase> CreateInventoryFile(const std::string& path);

// Puts a file another client left on a write-ahead log back on the rollback journal (when no other
// connection has it open), then rebuilds the tables an earlier version created with this program's collation
// and length checks as plain tables (rows, extra columns and another program's indexes and triggers
// kept) and adds the generator's indexes; one unit of work, and nothing to do for a file that is up to
// date. Throws SqlError when the work is refused; another program's lock is told to the user first.
void UpgradeInventoryFile(CDaoDatabase& db);

// What the file lacks of the schema: "Table" for a missing table, "Table.Column" for a missing column,
// in the schema's order; empty for a complete file.
std::vector<std::string> MissingInventoryParts(CDaoDatabase* db);

// Runs SQL as written: the connection's Jet rewrite of Create Table would add this program's GBK
// collation and length check, which a client without our functions cannot write through.
void RunPlain(CDaoDatabase& db, const std::string& sql);
