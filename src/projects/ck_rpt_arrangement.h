#pragma once
// The row arrangement the detail table (template row 261) proposes, and why a table comes out empty.
// An arrangement fits the subjects it reports on when each place it lays out is kept by those subjects
// with the kind chosen for it, and units are laid out only for subjects kept by unit; a table laid out
// by a place or by units the subjects do not keep has no rows. No window is involved.
#include <array>
#include <string>

#include "core/data_access.h"
#include "projects/ck_rpt_conditions.h"

// How the subjects a condition names (all subjects kept by project or unit when it names none) are
// kept: the project kinds each place has among them and whether any is kept by unit; and the way most
// of them are kept (the project kind of each place, -1 for none, and by unit), which is proposed.
struct CkSubjectMode {
    bool found = false;
    std::array<unsigned, 2> keptKinds = {0, 0};  // bit k: some subject keeps kind k at the place
    bool anyUnits = false;
    std::array<int, 2> kinds = {-1, -1};
    bool units = false;
};
CkSubjectMode ReadCkSubjectMode(const std::string& subject, CDaoDatabase* db);

bool CkArrangementFits(const CCkRptConditions& conditions, const CkSubjectMode& mode);
// When the arrangement does not fit, the mode's own (first project, second project, unit) and its
// kinds take its place; otherwise nothing changes. True when the conditions were changed.
bool ProposeCkArrangement(CCkRptConditions& conditions, const CkSubjectMode& mode);

// The sentence that tells why a table of these conditions has no rows.
std::string CkEmptyTableReason(const CCkRptConditions& conditions, const CkSubjectMode& mode);
