#pragma once
// The carry-forward of a year's chart of accounts, latest exchange rates and closing balances into the
// next year file, as the ledger module type's copy-from-another-year groups 0, 101 and 4 run them.
// Each step is one unit of work on the new file: an engine error (platform::SqlError) ends the step
// and leaves the new file as it was. Each step may be run again.
#include <functional>
#include <string>

#include "core/data_access.h"

// Told the item about to be carried ("结转分类账余额：1001", ...), so the transfer's window can show it.
using CarryProgress = std::function<void(const std::string& text)>;

// Copies the accounts table (mode of CZwSubt) into the new file; codes already there stay as they are.
// Before the new file holds lines the rows are copied as they stand, afterwards each account goes
// through the record's quiet insert, so those the account rules now refuse are skipped.
void ZwCarryAccounts(int mode, CDaoDatabase* oldDb, CDaoDatabase* newDb, const CarryProgress& progress = {});

// Replaces the opening rows of every account that is a leaf in the new chart by one row holding the
// account's closing balance over the reviewed rows of the old year. `openYear` dates the rows
// ("<year>0101") when neither file's calendar names the first business day.
void ZwCarryBalances(int mode, CDaoDatabase* oldDb, CDaoDatabase* newDb, int openYear,
                     const CarryProgress& progress = {});

// What the user must hear of the new file's openings after a transfer (ledger mode): the accounts
// that keep openings there although the old year's chart no longer has them (renamed or deleted
// there after the new year was made: the transfer leaves them, and the renamed account's openings
// come in besides), and a debit total that no longer equals the credit total. "" when neither.
std::string OpeningsNotice(CDaoDatabase* oldDb, CDaoDatabase* newDb);

// Writes each currency's latest rate of the old year, with its old date, into the new file's Wbr;
// currencies missing in the new Wbt are skipped.
void ZwCarryExchangeRates(CDaoDatabase* oldDb, CDaoDatabase* newDb, const CarryProgress& progress = {});
