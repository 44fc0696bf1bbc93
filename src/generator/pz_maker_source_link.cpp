#include "generator/pz_maker_source_link.h"

#include "generator/inventory_file.h"
#include "platform/journal_mode.h"
#include "platform/sql_error.h"

bool CPzMakerSourceLink::IsAttached(CDaoDatabase& ledger) {
    platform::Statement list(ledger, "Select Count(*) From pragma_database_list Where name='chd'");
    return list.step() && list.int64(0) > 0;
}

bool CPzMakerSourceLink::IsWriteAheadLogRefusal(const platform::SqlError& error) {
    const std::string_view text = error.what();
    return text == kWriteAheadLogRefusal || text == kYearFileWriteAheadLogRefusal;
}

CPzMakerSourceLink::CPzMakerSourceLink(CDaoDatabase& ledger, const std::string& path) : ledger_(ledger) {
    if (IsAttached(ledger)) return;
    // The connection learns a mode another program set at its next read of the file.
    platform::Statement(ledger, "Select Count(*) From main.sqlite_master").step();
    if (platform::usesWriteAheadLog(ledger, "main"))
        throw platform::SqlError(kYearFileWriteAheadLogRefusal, "PRAGMA main.journal_mode");
    ledger.execute("Attach Database ? As chd", {std::string_view(path)});
    own_ = true;
    // Under a write-ahead log a transaction over both files commits each file on its own: a crash
    // between the two would keep the voucher without its marks, or the marks without the voucher.
    if (platform::usesWriteAheadLog(ledger, kSchema)) {
        ledger.execute("Detach Database chd", platform::dbFailOnError);
        own_ = false;
        throw platform::SqlError(kWriteAheadLogRefusal, "PRAGMA chd.journal_mode");
    }
}

CPzMakerSourceLink::~CPzMakerSourceLink() {
    if (!own_) return;
    try {
        ledger_.execute("Detach Database chd", platform::dbFailOnError);
    } catch (const platform::SqlError&) {
        // Still in use by an open statement: the attachment ends with the connection at the latest.
    }
}
