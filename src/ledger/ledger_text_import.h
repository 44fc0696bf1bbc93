#pragma once
// The ledger's standard-interface import into a year file being rebuilt: every file of the folder is
// read whole and checked first, then everything is stored in one unit of work, and the year file is
// checked against what was read.
#include <string>
#include <string_view>

#include "core/data_access.h"
#include "ledger/zw_voucher_exchange.h"

// Throws ledger::InterchangeRefusal (the user's message) when a file is damaged or does not fit, or
// when the year file afterwards does not hold what was read; an engine error passes on. Without a
// voucher exchange only the chart and the currencies are read.
void ImportLedgerText(std::string_view description, CZwVoucherTextExchange* vouchers, CDaoDatabase* db);

// "导入的年初余额借贷不平：…" with the debit and credit sums of the year file's openings when they
// differ; empty when they balance.
std::string UnbalancedOpeningsText(CDaoDatabase* db);
