#pragma once
// A full disk met while both files are written through one connection (the year file as main, the
// inventory file attached as "chd") is told with the file that could not grow: the two may sit on
// different disks, and the user has to know which one to make room on.
#include <string>

#include "core/data_access.h"
#include "platform/sql_error.h"

// `text` with, for a full disk or an input/output error, a line naming the file: the one the failing
// statement writes or, at the commit of the two, the one the system refused (both when that cannot be
// told): "\n文件：…". Any other failure: `text` as it is.
std::string WithFullFile(CDaoDatabase& ledger, const platform::SqlError& error, std::string text);

// The line that names the file.
inline constexpr const char* kFileLine = "\n文件：";
