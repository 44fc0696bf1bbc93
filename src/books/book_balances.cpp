// The balance table's figures: one grouped query over the ledger (or, for whole months of the main
// ledger, one range of its covering index per account), then every ledger account's sums
// added to the listed accounts it lies in, found through its code's ancestors rather than a scan of
// the list, so the work grows with the ledger's accounts, never with its lines.
#include <cmath>
#include <optional>
#include <unordered_map>
#include <utility>

#include "books/book_conditions.h"
#include "books/book_queries.h"
#include "core/code_key.h"
#include "core/month_calendar.h"
#include "core/number_text.h"
#include "ledger/account_subject.h"
#include "platform/database.h"
#include "platform/sql_quote.h"

namespace {

using platform::sqlQuote;

// The business months a period spans when it begins on the first day of one and ends on the last
// day of another; the month column then stands for the dates.
std::optional<std::pair<std::string, std::string>> WholeMonths(CDaoDatabase* db, const std::string& startDate,
                                                               const std::string& endDate) {
    const CKwMonthArray calendar;
    const int first = calendar.CountMonthsUpTo(startDate, db);
    const int last = calendar.CountMonthsUpTo(endDate, db);
    if (first < 1 || last > 12 || first > last) return std::nullopt;
    if (calendar.GetMonthDate(db, first, false) != startDate ||
        calendar.GetMonthDate(db, last, true) != endDate)
        return std::nullopt;
    const auto month = [](int n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
    return std::pair{month(first), month(last)};
}

// The six sums of a period's lines, the debits and credits from `from` on ("And TT>='03' And Cer<>'',").
std::string SumColumns(const std::string& from) {
    return "Sum(iif(F>0" + from + "MY,0)),Sum(iif(F>0" + from + "NU,0)),Sum(iif(F<0" + from +
           "MY,0)),Sum(iif(F<0" + from + "NU,0)),Sum(F*MY),Sum(F*NU)";
}

// A period of odd days filters on the dates and reads the rows. Whole months filter on TT, which the
// covering index P04 holds beside CER and the figures, so the query reads that index alone in account
// order; "+TT" keeps the planner off the month index, which would look up every row of a year.
std::string BalanceStatement(const std::optional<std::pair<std::string, std::string>>& months,
                             const std::string& filter, const std::string& account,
                             const std::string& startDate, const std::string& endDate,
                             const std::string& table) {
    const std::string from =
        (months ? " And TT>=" + sqlQuote(months->first) : " And T>=" + sqlQuote(startDate)) + " And Cer<>'',";
    std::string sql = "Select " + SumColumns(from) + ",KNO From " + table +
                      (months ? " Where +TT<=" + sqlQuote(months->second) : " Where T<=" + sqlQuote(endDate));
    if (!account.empty()) sql += " And " + code_key::subtreeCondition("KNO", account);
    return sql + books::AndClause(filter) + " Group By KNO";
}

bool IsMainLedger(const std::string& table) {
    return table.size() == 2 && (table[0] == 'P' || table[0] == 'p') && table[1] == '0';
}

// Whole months of the main ledger: each account code is found by one seek past the last, and its
// lines up to the end month are summed from its own range of the covering index P04, so the months
// after the period are never read. Codes whose lines the filter drops give no row, as in a group.
template <class Add>
void ReadBalancesByCode(CDaoDatabase* db, const std::pair<std::string, std::string>& months,
                        const std::string& filter, const std::string& account, Add add) {
    const std::string subtree = account.empty() ? "" : " And " + code_key::subtreeCondition("KNO", account);
    platform::Statement next(*db, "Select Min(KNO) From P0 Where KNO>?" + subtree);
    platform::Statement sums(*db, "Select " +
                                      SumColumns(" And TT>=" + sqlQuote(months.first) + " And Cer<>'',") +
                                      ",Count(*) From P0 Where KNO=? And TT<=" + sqlQuote(months.second) +
                                      books::AndClause(filter));
    for (std::string code;;) {
        next.reset();
        next.bind(1, code);
        if (!next.step() || next.isNull(0)) return;
        code = next.text(0);
        sums.reset();
        sums.bind(1, code);
        if (sums.step() && sums.int64(6) > 0) add(code, sums);
    }
}

int KindOf(const CKwData& account) {
    return TextToInt(account.m_strValue.at(CZwSubt::sFz));
}

void Keep(CKwDataArray& accounts, BalanceSums& sums, const std::vector<bool>& keep) {
    CKwDataArray kept;
    BalanceSums keptSums;
    for (int i = 0; i < accounts.GetSize(); ++i) {
        if (!keep[static_cast<std::size_t>(i)]) continue;
        kept.Add(accounts[i]);
        for (std::size_t j = 0; j < sums.size(); ++j)
            keptSums[j].push_back(sums[j][static_cast<std::size_t>(i)]);
    }
    accounts = std::move(kept);
    sums = std::move(keptSums);
}

template <class Test>
void DropWhere(CKwDataArray& accounts, BalanceSums& sums, Test drop) {
    std::vector<bool> keep(static_cast<std::size_t>(accounts.GetSize()));
    for (std::size_t i = 0; i < keep.size(); ++i)
        keep[i] = !drop(i);
    Keep(accounts, sums, keep);
}

}  // namespace

int ZwLoadBalances(const CZwBookLine& context, bool includeUnreviewed, bool secondFlag,
                   bool dropLevelBalances, bool dropWithoutAmounts, const std::string& account,
                   const std::string& startDate, const std::string& endDate, const std::string& table,
                   CDaoDatabase* db, int& kinds, CKwDataArray& accounts, BalanceSums& sums) {
    kinds = 0;
    const std::size_t count = static_cast<std::size_t>(accounts.GetSize());
    for (auto& sum : sums)
        sum.assign(count, 0.0);
    std::unordered_map<std::string, std::vector<std::size_t>> byCode;
    for (std::size_t i = 0; i < count; ++i)
        byCode[accounts[static_cast<int>(i)].GetCode()].push_back(i);

    // A row's sums go to its own code, then to each ancestor: the text before its last "-".
    const auto add = [&](std::string code, const platform::Statement& row) {
        for (;;) {
            const auto found = byCode.find(code);
            if (found != byCode.end())
                for (const std::size_t i : found->second) {
                    const bool quantities = KindOf(accounts[static_cast<int>(i)]) != 0;
                    for (std::size_t j = 0; j < sums.size(); ++j) {
                        const bool quantity = j % 2 == 1;
                        if (quantity && !quantities) continue;
                        sums[j][i] = RoundTo(sums[j][i], quantity ? 4 : 2) + row.real(static_cast<int>(j));
                    }
                }
            const std::size_t dash = code.rfind('-');
            if (dash == std::string::npos) break;
            code.resize(dash);
        }
    };
    const std::string filter = ZwReviewedFilter(context, includeUnreviewed, secondFlag);
    const auto months = WholeMonths(db, startDate, endDate);
    if (months && IsMainLedger(table)) {
        ReadBalancesByCode(db, *months, filter, account, add);
    } else {
        platform::Statement rows(*db, BalanceStatement(months, filter, account, startDate, endDate, table));
        while (rows.step())
            add(rows.text(6), rows);
    }

    if (dropLevelBalances)
        DropWhere(accounts, sums, [&](std::size_t i) {
            return std::fabs(sums[sumBalance][i]) + std::fabs(sums[sumBalanceQty][i]) <= 0.00001;
        });
    if (dropWithoutAmounts)
        DropWhere(accounts, sums, [&](std::size_t i) {
            return std::fabs(sums[sumDebit][i]) + std::fabs(sums[sumDebitQty][i]) +
                       std::fabs(sums[sumCredit][i]) + std::fabs(sums[sumCreditQty][i]) <=
                   0.00001;
        });

    bool quantityKind = false, currencyKind = false;
    for (int i = 0; i < accounts.GetSize(); ++i) {
        const int kind = KindOf(accounts[i]);
        quantityKind = quantityKind || kind == 1;
        currencyKind = currencyKind || kind == 2;
    }
    kinds = quantityKind && currencyKind ? 3 : quantityKind ? 1 : currencyKind ? 2 : 0;
    return accounts.GetSize();
}
