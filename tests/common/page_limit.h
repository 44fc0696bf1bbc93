#pragma once
// A full disk met at a chosen table: the connection holds the file to the pages it has, and rows are
// added until the next one no longer fits. A later row no longer than these that goes where they went
// (after them in the table and in each of its indexes) then meets the full disk as well.
#include <sqlite3.h>

#include <functional>
#include <string>

#include "platform/database.h"

namespace test {

// add(n) writes the n-th row (n = 1, 2, ...) through `db`. Answers the rows that fitted; an error
// other than a full file passes on.
inline int FillToPageLimit(platform::Database& db, const std::function<void(int)>& add) {
    std::int64_t pages = 0;
    {
        platform::Statement count(db, "PRAGMA page_count");
        if (count.step()) pages = count.int64(0);
    }
    db.execute("PRAGMA max_page_count=" + std::to_string(pages), platform::dbFailOnError);
    platform::PragmaScope quick(db, "synchronous", 0);  // one row at a time, without waiting for the disk
    for (int n = 1;; ++n) {
        try {
            add(n);
        } catch (const platform::SqlError& error) {
            if ((error.code() & 0xFF) != SQLITE_FULL) throw;
            return n - 1;
        }
    }
}

// Room again: the file may grow as far as the engine lets it.
inline void LiftPageLimit(platform::Database& db) {
    db.execute("PRAGMA max_page_count=1073741823", platform::dbFailOnError);
}

}  // namespace test
