#pragma once
// The data-version stamps of a year file (SysCsTab group 9133): item 1 holds the origin in CsNa and
// the data version in CsVal, item 2 the product and version of the program that stamped the file.
// A log-on refuses a file of a higher version and offers to upgrade one of a lower version.
#include <string>
#include <string_view>

#include "core/data_access.h"

constexpr int kDataVersionGroup = 9133;
constexpr int kDataVersion = 5;

struct DataVersionStamp {
    int version = -1;  // -1 without stamps
    int origin = -1;
    std::string program;  // the stamping program (item 2, read even without item 1), "" when unknown
};

DataVersionStamp ReadDataVersion(CDaoDatabase* db);

// The acceptance of a chosen file by its stamps, with the questions and notices the user sees:
// false for a higher version, and for a lower one unless the user agrees to the upgrade.
bool AcceptDataVersion(const DataVersionStamp& stamp);

// Stamps the file with this program's data version, origin 0, and its product and version text,
// rewriting each stamp that is missing or differs, in one unit of work. Throws platform::SqlError
// (nothing written) when the file cannot take it.
void StampDataVersion(CDaoDatabase* db, std::string_view productTitle, std::string_view version);
