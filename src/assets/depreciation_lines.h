#pragma once
// The lines of the month's depreciation voucher: for every card, its depreciation debited to its
// expense subject (ZO) and credited to its accumulated-depreciation subject (MO).
#include <string>
#include <vector>

#include "core/data_access.h"
#include "ledger/pz_line.h"

// "计提05月折旧" for month text "05".
std::string DepreciationSummary(const std::string& monthText);

// Appends the lines for the business month (two digits) of the accounting year. The gross value and
// the depreciation so far come from the posted lines up to and including that month. Answers "" or
// the refusal to show: a month that already has a depreciation voucher (one with a line carrying
// the month's depreciation summary, in that month or re-dated into another), or a card whose settings
// give no meaningful amount.
std::string BuildDepreciationLines(const std::string& monthText, int year, CDaoDatabase* db,
                                   std::vector<CPzLine>& lines);
