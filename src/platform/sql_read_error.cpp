#include "platform/sql_read_error.h"

#include <sqlite3.h>

#include <cctype>
#include <string_view>

namespace platform {
namespace {

bool startsWithSelect(std::string_view sql) {
    constexpr std::string_view kSelect = "select";
    std::size_t i = 0;
    while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i])))
        ++i;
    if (sql.size() - i < kSelect.size()) return false;
    for (char expected : kSelect)
        if (std::tolower(static_cast<unsigned char>(sql[i++])) != expected) return false;
    return i == sql.size() || !std::isalnum(static_cast<unsigned char>(sql[i]));
}

}  // namespace

// Our units of work take the write lock when they begin, so a query inside one never waits for
// another program: a query that did was a plain read.
bool readBlockedByLock(const SqlError& error) {
    return (error.code() & 0xFF) == SQLITE_BUSY && startsWithSelect(error.statement());
}

std::string sqlFailureText(const SqlError& error) {
    return readBlockedByLock(error) ? std::string(kDataFileUnreadable) : sqlErrorText(error);
}

}  // namespace platform
