#pragma once
// Foreign currencies (Wbt) and their dated exchange rates (Wbr): the one door through which the
// ledger reads and changes them. A currency's code is unique, and so is a rate's date within its
// currency; both are checked by counting the key after the write, inside the transaction.
#include <string>
#include <vector>

#include "core/data_access.h"
#include "core/loaded_copy.h"
#include "shell/logon_types.h"

// A currency in memory is the three-text record: code (WNO), name (NA) and, in the third text, the
// exchange gain and loss account (HO).
using CurrencyList = CStr3RecArray;

// One exchange rate: from date T on, MY1 units of the currency are worth MY2 of the home currency.
struct CRateRec {
    std::string T;
    double MY1 = 0;
    double MY2 = 0;
    // Same date, amounts equal to within 0.00001.
    bool operator==(const CRateRec& other) const;
};
using RateList = std::vector<CRateRec>;

// True with the trimmed name and account when the code is a currency; false with both empty.
bool GetCurrency(const std::string& code, std::string& name, std::string& account, CDaoDatabase* db);
// Appends every currency in code order; answers their number.
int GetCurrencies(CurrencyList& list, CDaoDatabase* db);
// One past the greatest code, 1 for the first currency.
int NextCurrencyCode(CDaoDatabase* db);
// False when the code already exists or the row could not be stored.
bool InsertCurrency(const CStr3Rec& currency, CDaoDatabase* db);
// Changes the currency of oldCode; a new code is carried into its rates and the FZN of the accounts
// (Subt and XM) in the same unit of work. False, with nothing changed, when the new code belongs to
// another currency or oldCode is none. Throws platform::SqlError when a reference cannot be moved
// (nothing is changed then either).
// A currency gone meanwhile, or (given the currency as the window loaded it) changed since, is refused
// too: `refusal` then receives the sentence to show, and stays empty for a taken code.
bool UpdateCurrency(const std::string& oldCode, const CStr3Rec& currency, CDaoDatabase* db,
                    const CStr3Rec* loaded = nullptr, std::string* refusal = nullptr);
// Deletes the currency with its rates; false, with nothing changed, while an account refers to it.
// Given the currency as the list showed it, one changed, deleted or recoded meanwhile is refused too,
// with the sentence in `refusal`.
bool DeleteCurrency(const std::string& code, CDaoDatabase* db, const CStr3Rec* loaded = nullptr,
                    std::string* refusal = nullptr);
// Copies one currency from another year file; a code that exists here stays as it is.
void ImportCurrency(const std::string& code, CDaoDatabase* source, CDaoDatabase* db);

// Appends the currency's rates in date order; answers their number (0 for an empty code).
int GetRates(const std::string& code, RateList& list, CDaoDatabase* db);
// The rate of the account's currency on the date (yyyymmdd): that of the latest rate dated on or
// before it; 0 when the account is not a foreign-currency account or no such rate exists.
// mode is CZwSubt's: ledgerMode reads Subt, itemMode XM.
double GetRate(const std::string& date, const std::string& account, int mode, CDaoDatabase* db);
// False when the currency already has a rate at that date. Amounts are stored with two decimals.
bool InsertRate(const std::string& code, const CRateRec& rate, CDaoDatabase* db);
// Given the rate as the list showed it, one another operator changed, deleted or moved to another date
// meanwhile stays and `refusal` says so; false then. Throws platform::SqlError when the row cannot be
// deleted.
bool DeleteRate(const std::string& code, const std::string& date, CDaoDatabase* db,
                const CRateRec* shown = nullptr, std::string* refusal = nullptr);
// The currency's rate of shown.T as stored now against the rate as a window showed it: Same, Changed
// or Gone (deleted, or moved to another date). Call it inside the unit of work that writes.
LoadedCopy::State StoredRateState(const std::string& code, const CRateRec& shown, CDaoDatabase* db);
// How a refusal names the rate: "外币0001在20241201的汇率".
std::string RateWhat(const std::string& code, const std::string& date);

// The row of the list to select: the first whose code (date) is the given one, the first row when
// none is.
int FindCurrencyRow(const std::string& code, const CurrencyList& list);
int FindRateRow(const std::string& date, const RateList& list);
