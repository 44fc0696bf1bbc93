#include "core/read_state.h"

#include <sqlite3.h>

OneReadState::OneReadState(CDaoDatabase& db) : db_(db) {
    if (db.transactionDepth() != 0 || !sqlite3_get_autocommit(db.handle())) return;
    db.execute("BEGIN DEFERRED", platform::dbFailOnError);
    begun_ = true;
    try {
        // The first read takes the lock: from here on no other program commits until the end.
        platform::Statement first(db, "Select Count(*) From sqlite_master");
        first.step();
    } catch (...) {
        db.execute("ROLLBACK", platform::dbFailOnError);
        throw;
    }
    held_.emplace();
}

OneReadState::~OneReadState() {
    if (!begun_) return;
    try {
        db_.execute("COMMIT", platform::dbFailOnError);
    } catch (const platform::SqlError&) {
        // A transaction that only read holds nothing to keep: closing the connection ends it too.
    }
}
