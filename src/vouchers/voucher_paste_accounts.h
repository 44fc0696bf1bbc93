#pragma once
// The accounts of a voucher copied from another year file. A line on an account this file lacks, or
// keeps only with accounts below it, would never pass the review, and a generated voucher stuck so
// could not be taken away either: such a voucher is not copied.
#include <string>
#include <vector>

#include "core/data_access.h"
#include "ledger/pz_line.h"
#include "vouchers/voucher_head.h"

// Why the voucher (under its new header) cannot come, naming it and the first such account in line
// order; "" when every account of its lines is a lowest-level account of `target`. One read.
std::string PastedAccountRefusal(const CVoucherHead& head, const std::vector<CPzLine>& lines,
                                 CDaoDatabase* target);
