#pragma once
// What the detail table (template row 261) reads from the year file for one load: the key list of each
// row level, the grouped PM sums for its conditions (one grouped statement, values bound) and the
// captions of its three limit fields. No window is involved.
#include <array>
#include <string>
#include <vector>

#include "core/data_access.h"
#include "projects/ck_calc.h"
#include "projects/ck_rpt_conditions.h"

struct CkKeyEntry {
    std::string code;
    std::string name;
};

// The entries of a row element in code order: units after the own unit (code of unit-code-length
// zeros, named `ownUnitName`), subjects kept by project or unit, or the projects of a place down to
// its output level.
std::vector<CkKeyEntry> LoadCkKeyList(const CCkRptConditions& conditions, int element, CDaoDatabase* db,
                                      const std::string& ownUnitName);

// The grouped statement over PM and its bound values, in order.
struct CkPmGroupQuery {
    std::string sql;
    std::vector<std::string> values;
};
CkPmGroupQuery BuildCkPmGroupQuery(const CCkRptConditions& conditions);
// Runs the statement into `groups`; an empty DW reads as the own unit when the unit is a row element.
void QueryCkPmGroups(const CCkRptConditions& conditions, CDaoDatabase* db, CkPmGroups& groups);

// The texts of the head fields "限制1" to "限制3".
std::array<std::string, 3> BuildCkLimitCaptions(const CCkRptConditions& conditions, CDaoDatabase* db);

// The own unit's code: as many "0" as the unit code length.
std::string CkOwnUnitCode();
