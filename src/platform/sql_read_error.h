#pragma once
// A query that could not run because another program held the file (an exclusive lock, as a program
// takes while it writes out a transaction or holds the file for itself): nothing was being saved, so
// the user is told that the data could not be read, not that a change was undone.
#include <string>

#include "platform/sql_error.h"

namespace platform {

inline constexpr const char* kDataFileUnreadable = "数据文件正被其他程序独占使用，未能读出数据，请稍后再试！";

// True for a query (a SELECT) that another program's lock kept from running, after the wait.
bool readBlockedByLock(const SqlError& error);

// What the user reads where a command ends in an engine error: the sentence above for a blocked
// query, otherwise sqlErrorText.
std::string sqlFailureText(const SqlError& error);

}  // namespace platform
