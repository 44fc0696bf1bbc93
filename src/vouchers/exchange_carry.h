#pragma once
// The exchange gain and loss carry-over: every foreign-currency account revalued at the rate of the
// end of the business month, one line per account whose home balance differs from its foreign balance
// times the rate, and against them one line per gain and loss account of the currencies.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/data_access.h"
#include "ledger/pz_line.h"

// Fills lines for the month ("03"): the debit lines first, then the others turned into credit lines.
// Answers their number.
int BuildExchangeLines(const std::string& month, std::vector<CPzLine>& lines, CDaoDatabase* db);
// 0 when the account needs no line; otherwise line holds the account's line and the gain and loss
// account's line in lines was updated (2) or is absent (1).
int BuildExchangeLine(const std::string& month, const std::string& account, CPzLine& line,
                      std::vector<CPzLine>& lines, CDaoDatabase* db);

// A month's carry-over is not made twice over: the refusal of a month whose carry-over lines a voucher
// holds unreviewed (its account lines' summaries "转出3月份汇兑收益" or "…损失", wherever the voucher
// now stands), naming the voucher; "" when none does. Once reviewed, those lines count in the balances,
// so a carry-over made again (a corrected rate, say) makes only what is left.
std::string CarriedExchangeMonthText(int month, CDaoDatabase* db);

// The vouchers ("03_0002") holding a month's carry-over lines, reviewed or not.
std::set<std::string> ExchangeCarryVouchers(int month, CDaoDatabase* db);
// For each month a window made carry-over lines in, the vouchers holding that month's carry-over then:
// the lines were made without any voucher stored since.
using ExchangeCarryBasis = std::map<int, std::set<std::string>>;

// What a save of `lines` must refuse for every month whose carry-over lines are among them: a voucher
// holding that month's lines unreviewed, or, for lines the window made (`madeBeside`), one stored since
// they were made, reviewed or not. The saved voucher's own stored lines are gone from the ledger by
// then, so they never count.
std::string CarriedExchangeLinesText(const std::vector<CPzLine>& lines, CDaoDatabase* db,
                                     const ExchangeCarryBasis& madeBeside = {});
