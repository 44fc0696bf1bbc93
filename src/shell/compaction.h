#pragma once
// Compaction of a closed database file (the year data file or the operation log): the engine writes
// a compact copy beside it, named by the file name followed by "_kwCopy", and the copy takes the
// file's place by an atomic rename when it is smaller. Whatever fails, the file stays as it was and
// the copy is removed.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct CompactionResult {
    bool ok = true;
    std::string message;  // what went wrong, when not ok
    std::uintmax_t sizeBefore = 0;
    std::uintmax_t sizeAfter = 0;  // equal to sizeBefore when the file was kept
};

// The two steps that write files, replaceable so that a test can make either fail.
struct CompactionSteps {
    // Writes the compact copy of the database file; throws when it cannot.
    std::function<void(const std::string& file, const std::string& copy)> writeCopy;
    // Puts the copy in the file's place in one step; false when it could not.
    std::function<bool(const std::string& copy, const std::string& file)> replace;
};

// The steps of the engine and the file system.
CompactionSteps DefaultCompactionSteps();

// The name of the copy: the whole file name, extension included, followed by "_kwCopy".
std::string CompactionCopyName(const std::string& file);

// Compacts the file, which no connection of this program may hold open.
CompactionResult CompactDatabaseFile(const std::string& file,
                                     const CompactionSteps& steps = DefaultCompactionSteps());

// The report shown after a compaction: the heading, the file name and the three sizes.
std::string CompactionReport(std::string_view heading, const std::string& file,
                             const CompactionResult& result);
