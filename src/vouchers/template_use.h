#pragma once
// Turning an entry template into voucher lines: the account patterns of its lines expand into the
// lowest-level accounts they select. The dialog that evaluates the formulas builds on this.
#include <string>
#include <vector>

#include "core/data_access.h"
#include "ledger/entry_template.h"

class CCaculateChild;

// Replaces each line by one copy per lowest-level account its pattern selects, in place and in the
// order of the accounts; blank patterns, patterns that select no lowest-level account and patterns
// that cannot be read are dropped, the last ones named in `errors` as "科目“pattern”出错！".
void ExpandTemplateLines(CCaculateChild& calc, CZwTemplateLineArray& lines, CDaoDatabase* db,
                         std::vector<std::string>& errors);
