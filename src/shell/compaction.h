#pragma once
// Compaction of an open database file (the year data file or the operation log) in place: the engine
// rebuilds the file under its own exclusive lock and journal, through the connection the program
// already holds. Other operators and programs keep the file open all along, see it whole before and
// after, and go on writing; a crash in the middle leaves the journal to restore the file. While
// another connection is in the middle of a change, or only reading, the engine cannot take its lock:
// the compaction is refused, saying which of the two, and nothing changes. The file is never replaced, so no
// connection is ever left holding a file that is no longer the year file.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/database.h"

struct CompactionResult {
    bool ok = true;
    std::string message;  // what went wrong, when not ok
    std::uintmax_t sizeBefore = 0;
    std::uintmax_t sizeAfter = 0;  // equal to sizeBefore when the file did not shrink
};

// Compacts the file of the connection, which must not be inside a transaction of its own.
CompactionResult CompactDatabase(platform::Database& db);

// The report shown after a compaction: the heading, the file name and the three sizes.
std::string CompactionReport(std::string_view heading, const std::string& file,
                             const CompactionResult& result);
