#pragma once
// The period figures of the project and unit balance table: one grouped statement over PM per table,
// the sums of every listed project or unit code collected from the rows of its own code and of the
// codes below it.
#include <string>
#include <vector>

#include "books/book_queries.h"
#include "core/data_access.h"

// Which PM rows a project and unit query reads: the organisation's own rows (JC '0') of one subject,
// the project and unit codes beginning with the prefixes given (full project codes, kind digit first;
// empty takes every code), posted rows unless unreviewed ones are included.
struct PmSelection {
    std::string account;
    std::string projects[2];
    std::string unit;
    bool includeUnreviewed = false;
};

// The column a balance table groups by: first project, second project or unit.
enum PmGroupColumn : int { pmGroupFirst = 0, pmGroupSecond = 1, pmGroupUnit = 2 };

struct PmBalanceQuery {
    PmSelection selection;
    std::string startDate, endDate;  // eight digits; the balances run up to the end date
    int groupColumn = pmGroupFirst;
    int quantityProject = 0;  // the project column (0, 1) whose kind keeps quantities
    bool dropZeroBalances = false;
    bool dropZeroMovements = false;
};

// The selection as a condition with numbered parameters from ?firstIndex on (numbered, as a plain "?"
// would take the number after the highest one written before it), the values appended to `values` in
// their order. Prefixes match literally: a wildcard typed in a code is not one.
std::string PmSelectionCondition(const PmSelection& selection, std::vector<std::string>& values,
                                 int firstIndex = 1);

// Fills the six sums (book_queries.h's order) of each code of `codes` (project codes with their kind
// digit, or unit codes; `names` parallel to them): period debit and credit from the start date
// (opening rows left out), balances up to the end date with the opening rows. A code collects the
// amounts of the codes below it, and their quantities unless the table groups by the kind that keeps
// quantities. Dropped codes leave both lists; project codes lose their kind digit. `quantitiesShown`
// stays non-zero only when the grouping is not by the quantity project or a row is coded exactly with
// a listed code. Answers the number of codes left.
int QueryPmBalances(const PmBalanceQuery& query, CDaoDatabase* db, int& quantitiesShown,
                    std::vector<std::string>& codes, std::vector<std::string>& names, BalanceSums& sums);

// The PM column of a group column.
const char* PmGroupColumnName(int groupColumn);
