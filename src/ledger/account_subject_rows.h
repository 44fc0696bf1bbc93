#pragma once
// What the account list shows besides code and name, and the month range a book query takes: texts
// computed without a window, so the list and its tests share them.
#include <map>
#include <string>
#include <vector>

#include "core/code_record.h"
#include "ledger/opening_balance.h"

// The debit and credit sums of the opening figures shown in one level.
struct COpeningTotals {
    double dDebit = 0.0;
    double dCredit = 0.0;
};

// Quantity, unit price, "借"/"贷"/"平" and the absolute amount of an account's summed opening
// figures; a debit or credit amount is added to its total.
std::vector<std::string> OpeningColumnTexts(const COpeningRow& figures, COpeningTotals& totals);
// A total below the list: two decimals with thousands commas.
std::string OpeningTotalText(double amount);

// Every currency's name by its code, read once for a whole level.
std::map<std::string, std::string> LoadCurrencyNames(CDaoDatabase* db);
// Account code → name over the whole chart, in one read.
std::map<std::string, std::string> LoadAccountNames(CDaoDatabase* db);
// Auxiliary accounting, multi-column book, and, under a multi-column parent, the column's direction
// and width.
std::vector<std::string> AttributeColumnTexts(const CKwData& account, bool multiColumnParent,
                                              const std::map<std::string, std::string>& currencyNames);

// Checks the two month texts of a book query; on success both are rewritten as two digits. On
// failure the message is set and `focusLast` tells which edit is at fault.
bool CheckMonthRange(std::string& first, std::string& last, std::string& message, bool& focusLast);
