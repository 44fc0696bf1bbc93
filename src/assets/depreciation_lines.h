#pragma once
// The lines of the month's depreciation voucher: for every card, its depreciation debited to its
// expense subject (ZO) and credited to its accumulated-depreciation subject (MO).
#include <string>
#include <vector>

#include "core/data_access.h"
#include "ledger/pz_line.h"

// "计提05月折旧" for month text "05".
std::string DepreciationSummary(const std::string& monthText);

// The refusal of a month that already has its depreciation voucher (one with a line carrying the
// month's depreciation summary, in that month or re-dated into another), naming it; "" when it has none.
std::string DepreciatedMonthText(const std::string& monthText, CDaoDatabase* db);

// The month the depreciation dialog proposes, two digits: the month of `today` (yyyymmdd) when it is
// a month of this year file still open and not depreciated, else the first such month.
std::string ProposedDepreciationMonth(const std::string& today, CDaoDatabase* db);

// Appends the lines for the business month (two digits) of the accounting year. The gross value and
// the depreciation so far come from the posted lines up to and including that month. Answers "" or
// the refusal to show: a month that already has a depreciation voucher (one with a line carrying
// the month's depreciation summary, in that month or re-dated into another), or a card whose settings
// give no meaningful amount.
std::string BuildDepreciationLines(const std::string& monthText, int year, CDaoDatabase* db,
                                   std::vector<CPzLine>& lines);
