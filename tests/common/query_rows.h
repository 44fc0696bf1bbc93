#pragma once
// Rows read back from a database as text, for comparing what a test finds with what it expects.
#include <string>
#include <vector>

#include "platform/database.h"

namespace test {

// The first column of each row, in order.
std::vector<std::string> ColumnValues(platform::Database& db, const std::string& sql);
// Each row's columns joined by "|", in order.
std::vector<std::string> JoinedRows(platform::Database& db, const std::string& sql);

}  // namespace test
