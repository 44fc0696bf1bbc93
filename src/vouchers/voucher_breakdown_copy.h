#pragma once
// The project and unit breakdown (PM) of a voucher copied from another year file. A line on a subject
// this file keeps by project or unit is stored only with its breakdown, so the breakdown comes along
// in the same unit of work, or the voucher is not copied at all.
#include <string>
#include <vector>

#include "core/data_access.h"
#include "ledger/pz_line.h"
#include "vouchers/voucher_head.h"

// Writes the source voucher's PM rows (month `sourceMonth`, number head.CER) for the lines of `lines`
// on subjects kept by project or unit here, under the new header. Answers "" when written (or nothing
// is needed), else why the voucher cannot come: a breakdown that is missing, does not add up to its
// line, or names a project or unit that this file does not have as a lowest-level code. Writes
// nothing then; the caller rolls back what it wrote before.
std::string CopyVoucherBreakdown(CDaoDatabase* source, const std::string& sourceMonth,
                                 const CVoucherHead& head, const std::vector<CPzLine>& lines,
                                 CDaoDatabase* target);
