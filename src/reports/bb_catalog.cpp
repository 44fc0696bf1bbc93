#include "reports/bb_catalog.h"

#include "reports/kwbb_sql.h"

int QueryCatalog(std::string_view where, std::vector<CBbCatalogItem>& items, CDaoDatabase* db) {
    platform::Statement row(
        *db, "Select nNo,rtrim(sSubNo),rtrim(sNa),rtrim(srptNo) From bbInfo7 " + std::string(where));
    int count = 0;
    while (row.step()) {
        items.push_back({static_cast<int>(row.int64(0)), bb::TrimmedText(row, 1), bb::TrimmedText(row, 2),
                         bb::TrimmedText(row, 3)});
        ++count;
    }
    return count;
}
