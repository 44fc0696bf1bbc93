#pragma once
// The inventory data file (*.CHD). The inventory program that writes its documents is not part of this
// system and its Jet files cannot be opened here; this system reads and maintains a SQLite stand-in
// with the tables and columns the generator and the catalogue choosers use. The schema lives here
// once: the creator makes an empty file of it and the checker tells what an existing file lacks.
#include <memory>
#include <string>
#include <vector>

#include "core/data_access.h"

// Creates an empty inventory data file at `path` (which must not exist): every table, and SysCsTab.
std::unique_ptr<CDaoDatabase> CreateInventoryFile(const std::string& path);

// What the file lacks of the schema: "Table" for a missing table, "Table.Column" for a missing column,
// in the schema's order; empty for a complete file.
std::vector<std::string> MissingInventoryParts(CDaoDatabase* db);
