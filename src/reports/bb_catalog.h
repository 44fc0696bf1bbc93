#pragma once
// Catalogue records of the report tables (bbInfo7): the mother tables (sub-table number empty) and
// their sub-tables, levels of a sub-table number joined by "\".
#include <string>
#include <string_view>
#include <vector>

#include "core/data_access.h"

struct CBbCatalogItem {
    int nNo = 0;
    std::string sSubNo;
    std::string sNa;
    std::string srptNo;
};

// The catalogue rows selected by a where clause of the module's own making (it may end with an order).
int QueryCatalog(std::string_view where, std::vector<CBbCatalogItem>& items, CDaoDatabase* db);
