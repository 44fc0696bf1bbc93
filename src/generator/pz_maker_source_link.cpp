#include "generator/pz_maker_source_link.h"

#include <filesystem>
#include <set>
#include <system_error>

#include "generator/inventory_file.h"
#include "platform/journal_mode.h"
#include "platform/sql_error.h"

namespace {

// The connections whose attachment outlived its link: the detach was refused (a read still open on the
// file, a transaction of the connection). Such an attachment is no save's: it is taken off before the
// next link attaches a file, and never used in the place of the file the user chose.
std::set<const CDaoDatabase*>& LeftAttached() {
    static std::set<const CDaoDatabase*> left;
    return left;
}

bool EngineHoldsAttachment(CDaoDatabase& ledger) {
    platform::Statement list(ledger, "Select Count(*) From pragma_database_list Where name='chd'");
    return list.step() && list.int64(0) > 0;
}

bool AttachedFileIs(CDaoDatabase& ledger, const std::string& path) {
    platform::Statement list(ledger, "Select file From pragma_database_list Where name='chd'");
    std::error_code error;
    return !path.empty() && list.step() && std::filesystem::equivalent(list.text(0), path, error);
}

// The attachment an earlier link left: taken off (false), or, still read, kept when it is the file at
// `path` (true); another file refuses.
bool KeepLeftAttachment(CDaoDatabase& ledger, const std::string& path) {
    try {
        ledger.execute("Detach Database chd", platform::dbFailOnError);
        return false;
    } catch (const platform::SqlError& error) {
        if (!AttachedFileIs(ledger, path))
            throw platform::SqlError(CPzMakerSourceLink::kLeftAttachedRefusal, "Detach Database chd",
                                     error.code());
    }
    LeftAttached().erase(&ledger);
    return true;
}

}  // namespace

bool CPzMakerSourceLink::IsAttached(CDaoDatabase& ledger) {
    return EngineHoldsAttachment(ledger) && !LeftAttached().contains(&ledger);
}

bool CPzMakerSourceLink::IsOwnRefusal(const platform::SqlError& error) {
    const std::string_view text = error.what();
    return text == kWriteAheadLogRefusal || text == kYearFileWriteAheadLogRefusal ||
           text == kLeftAttachedRefusal;
}

CPzMakerSourceLink::CPzMakerSourceLink(CDaoDatabase& ledger, const std::string& path) : ledger_(ledger) {
    if (EngineHoldsAttachment(ledger)) {
        // An outer save's attachment is used as it is and left to its owner.
        if (!LeftAttached().contains(&ledger)) return;
        own_ = KeepLeftAttachment(ledger, path);
        if (own_) return;
    }
    LeftAttached().erase(&ledger);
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
        // Still read by an open statement or transaction: noted, so that no later save takes the file
        // for its own; the next link takes it off, or the connection's end at the latest.
        LeftAttached().insert(&ledger_);
    }
}
