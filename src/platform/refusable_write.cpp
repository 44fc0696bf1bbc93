#include "platform/refusable_write.h"

#include <sqlite3.h>

#include "platform/sql_error_kind.h"

namespace platform {

int executeUnlessRefused(Database& db, std::string_view sql, int options) {
    const bool inTransaction = db.transactionDepth() > 0;
    try {
        return db.execute(sql, options | dbFailOnError);
    } catch (const SqlError& error) {
        // A refusal that ended the transaction (a rule with ROLLBACK) is no "0 rows" either: the
        // caller's further statements would run outside it.
        const bool transactionEnded = inTransaction && sqlite3_get_autocommit(db.handle());
        if (!refusedByConstraint(error) || transactionEnded) throw;
        return 0;
    }
}

}  // namespace platform
