#include "generator/pz_maker_source_link.h"

bool CPzMakerSourceLink::IsAttached(CDaoDatabase& ledger) {
    platform::Statement list(ledger, "Select Count(*) From pragma_database_list Where name='chd'");
    return list.step() && list.int64(0) > 0;
}

CPzMakerSourceLink::CPzMakerSourceLink(CDaoDatabase& ledger, const std::string& path) : ledger_(ledger) {
    if (IsAttached(ledger)) return;
    ledger.execute("Attach Database ? As chd", {std::string_view(path)});
    own_ = true;
}

CPzMakerSourceLink::~CPzMakerSourceLink() {
    if (!own_) return;
    try {
        ledger_.execute("Detach Database chd", platform::dbFailOnError);
    } catch (const platform::SqlError&) {
        // Still in use by an open statement: the attachment ends with the connection at the latest.
    }
}
