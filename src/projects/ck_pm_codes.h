#pragma once
// The expansion of an entry-template line whose account text names a subject kept by project or unit
// ("subject\first\second\unit" patterns) into one line per subject and, for such subjects, one line
// per combination of project and unit codes.
#include <string>
#include <vector>

#include "core/data_access.h"
#include "ledger/entry_template.h"

class CCaculateChild;

// The combination lines of one subject line: `count` lines from `start`.
struct CkPmRange {
    int start = 0;
    int count = 0;
};

// Appends to `subjectLines` a copy of `line` per subject the pattern takes (ordinary subjects and
// those kept by project or unit), to `ranges` one entry per subject line, and to `comboLines` the
// combinations of the kept subjects, from posted entries or from the project subjects and units.
// Answers the number of subjects taken; 0 when a pattern cannot be read.
int ListPmCodes(std::vector<CZwTemplateLine>& subjectLines, std::vector<CZwTemplateLine>& comboLines,
                std::vector<CkPmRange>& ranges, const std::string (&patterns)[4], const CZwTemplateLine& line,
                bool fromPosted, CCaculateChild& calc, CDaoDatabase* db);
