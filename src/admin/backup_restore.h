#pragma once
// Backing up the open year file as a table dump and restoring it from one: the names the files get,
// the search for usable dumps, the copy of a live database and the restore that puts the old file
// back whenever it does not go through.
#include <string>
#include <string_view>
#include <vector>

#include "core/data_access.h"

class CRootApp;

// Unit name, four-digit calendar year, month and day as four digits, "_", the file's year, "_", the
// data-file extension, ".bak".
std::string DefaultBackupName(std::string_view unit, int calendarYear, int month, int day, int fileYear,
                              std::string_view extension);

// The dump an unload writes beside the year file.
std::string DumpPathOf(std::string_view yearFile);

// The backup time as the dialog shows it: the stored text carries a tab before "日", which the file
// keeps but the screen leaves out.
std::string ShownBackupTime(std::string_view stored);

// The files under the folder and its subfolders, in the order found, whose extension is "bak" and whose
// name without it ends with the data-file extension (both without regard to case).
std::vector<std::string> FindBackupCandidates(const std::string& folder, std::string_view extension);
// Those candidates that are dumps of the open year file's program kind and year.
std::vector<std::string> UsableBackups(const std::vector<std::string>& candidates);

// Copies a database while it stays open, page by page through the engine, into `path`: an empty
// file or none.
bool CopyDatabaseTo(CDaoDatabase& db, const std::string& path);
// Replaces the open database's content by the database file at `path`.
bool CopyFileIntoDatabase(const std::string& path, CDaoDatabase& db);

// Rebuilds the open year file from the dump after keeping a safety copy; asks before accepting a
// dump of another identity code. Anything but success leaves the old data in place (the user was told).
// The copy, "<year file>.restore.XXXXXX" (a name of its own, platform::MadeFile: never the dump's, never
// found as a dump, never a user's file), goes once the year file holds the restored or the old data
// again; it stays, and the user is told where, only when the old data could not be put back. A copy a
// killed restore left goes at the next log-on or restore.
bool RestoreYearFile(CRootApp& app, const std::string& backup);
