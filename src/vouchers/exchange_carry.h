#pragma once
// The exchange gain and loss carry-over: every foreign-currency account revalued at the rate of the
// end of the business month, one line per account whose home balance differs from its foreign balance
// times the rate, and against them one line per gain and loss account of the currencies.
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

// The carry-over of a month is made once: the refusal of a month whose carry-over lines a voucher
// holds already (its account lines' summaries "转出3月份汇兑收益" or "…损失", wherever the voucher now
// stands), naming the voucher; "" when none does.
std::string CarriedExchangeMonthText(int month, CDaoDatabase* db);
// The same for every month whose carry-over lines are among `lines`: what a save of them must refuse.
std::string CarriedExchangeLinesText(const std::vector<CPzLine>& lines, CDaoDatabase* db);
