/*
 * Turns ledger rows into money-days and those into interest, one row per account of the scope. Two
 * grouped queries give the accumulation per ledger account; ZwComputeInterest then carries each
 * sum up the dashes of its code to the listed accounts, sets the sign and applies the daily rate.
 * The calculation takes its rate per day in per mille, and the two conversion functions stand
 * between that and the rate shown.
 */
#include "books/interest.h"

#include <cmath>
#include <map>
#include <unordered_map>

#include "books/book_conditions.h"
#include "books/book_line.h"
#include "core/code_key.h"
#include "ledger/account_subject.h"
#include "ledger/ledger_dates.h"
#include "platform/database.h"
#include "platform/sql_quote.h"

double ZwShownRate(double dailyRate, int kind) {
    return kind == ratePerMonth ? dailyRate * 30 : kind == ratePerYear ? dailyRate * 30 * 12 : dailyRate;
}

// Undoes ZwShownRate. A yearly rate passes both steps: 36 / 30 / 12 = 0.1 per day, and 0.1 shown
// per year is 36 again.
double ZwDailyRate(double shownRate, int kind) {
    double rate = shownRate;
    if (kind == ratePerMonth || kind == ratePerYear) rate *= 1.0 / 30;
    if (kind == ratePerYear) rate *= 1.0 / 12;
    return rate;
}

namespace {

using platform::sqlQuote;

// The accounts of the scope in the order the rows are given.
CKwDataArray ScopeAccounts(const std::string& account, bool allLevels, const std::string& table,
                           CDaoDatabase* db) {
    CZwSubt key(table == "P0" ? CZwSubt::ledgerMode : CZwSubt::itemMode);
    key.SetCode(account);
    CKwDataArray list;
    if (allLevels)
        key.LoadIndentedSubtree(db, list);
    else
        key.LoadAll(db, list, scopeChildren);
    return list;
}

// Money-days per ledger account: each voucher line weighted by the days from its date to the end, the
// balance before the start and the opening rows by the whole period.
std::unordered_map<std::string, double> AccumulationByLedgerAccount(
    const std::string& scope, const std::string& start, const std::string& end, bool equalMonth,
    const std::string& filter, const std::string& table, CDaoDatabase* db) {
    std::unordered_map<std::string, double> result;
    const double wholePeriod = ZwDaysBetween(start, end, equalMonth);
    // Rows whose Cer is empty or Null fail the first condition and are left to the second query,
    // so no row counts twice. A sum of 500 lying 10 days before the end adds 5000.
    platform::Statement byDate(*db, "Select KNO,Trim(T),Sum(F*MY) From " + table +
                                        " Where Cer<>'' And T>=" + sqlQuote(start) +
                                        " And T<=" + sqlQuote(end) + scope + filter + " Group By KNO,T");
    while (byDate.step())
        result[byDate.text(0)] += ZwDaysBetween(byDate.text(1), end, equalMonth) * byDate.real(2);
    // A filter that is not empty must begin with " And ", the five characters cut off here, so
    // that the bare condition fits inside iif; 1 stands for no condition.
    const std::string reviewed = filter.empty() ? "1" : filter.substr(5);
    // The filter sits inside iif and not in the Where clause, since there it would also apply to
    // the opening rows.
    platform::Statement before(*db, "Select KNO,Sum(iif(Cer='' Or Cer Is Null,F*MY,iif(T<" + sqlQuote(start) +
                                        " And " + reviewed + ",F*MY,0))) From " + table + " Where (T<" +
                                        sqlQuote(start) + " Or Cer='' Or Cer Is Null)" + scope +
                                        " Group By KNO");
    while (before.step())
        result[before.text(0)] += wholePeriod * before.real(1);
    return result;
}

}  // namespace

int ZwComputeInterest(const std::string& account, const std::string& start, const std::string& end,
                      double ratePerDayPerMille, int debitDirection, int equalMonth, int allLevels,
                      int includeUnreviewed, int ownAccount, int dropZero, std::vector<CZwInterestRow>& rows,
                      CDaoDatabase* db, const std::string& table) {
    const CKwDataArray accounts = ScopeAccounts(account, allLevels != 0, table, db);
    // The answer is the size of rows, so rows that were already in it count too.
    if (accounts.IsEmpty()) return static_cast<int>(rows.size());
    const std::string filter =
        books::AndClause(ZwReviewedFilter(CZwBookLine(), includeUnreviewed != 0, ownAccount != 0));
    const std::string scope =
        account.empty() ? std::string() : " And " + code_key::subtreeCondition("KNO", account);
    const auto byLedgerAccount =
        AccumulationByLedgerAccount(scope, start, end, equalMonth != 0, filter, table, db);

    // Every ledger account adds to each listed account that is it or lies above it.
    std::map<std::string, double> byListed;
    // The zero entries mark which codes are listed and give accounts without movement a row,
    // unless dropZero is set.
    for (int i = 0; i < accounts.GetSize(); ++i)
        byListed[accounts[i].GetCode()] = 0;
    // "1001-02-03" is tried as itself, then as "1001-02" and "1001". In the all-levels scope one
    // amount can therefore reach several rows, and adding the rows up would count it more than
    // once.
    for (const auto& [kno, accumulation] : byLedgerAccount)
        for (std::string code = kno;;) {
            const auto found = byListed.find(code);
            if (found != byListed.end()) found->second += accumulation;
            const std::size_t dash = code.rfind('-');
            if (dash == std::string::npos) break;
            code.resize(dash);
        }

    for (int i = 0; i < accounts.GetSize(); ++i) {
        CZwInterestRow row;
        row.m_dAccumulation = byListed[accounts[i].GetCode()];
        if (std::fabs(row.m_dAccumulation) < 0.001 && dropZero) continue;
        // With debitDirection 0 an accumulation of -100000 becomes 100000; at 0.1 per mille the
        // interest is 100000 * 0.1 * 0.001 = 10.
        if (debitDirection == 0) row.m_dAccumulation = -row.m_dAccumulation;
        row.m_dInterest = row.m_dAccumulation * ratePerDayPerMille * 0.001;
        row.m_strCode = accounts[i].GetCode();
        row.m_strName = accounts[i].GetName();
        rows.push_back(row);
    }
    return static_cast<int>(rows.size());
}
