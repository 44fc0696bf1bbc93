#pragma once
// The ledger queries under the account books and the balance table. Each reads the ledger line table
// named by its context or argument ("P0" or "PX") with one statement per result set, forward only, and
// appends plain lines to the caller's array; engine errors leave as platform::SqlError with the lines
// appended so far kept.
#include <array>
#include <string>
#include <vector>

#include "books/book_line.h"
#include "core/code_record.h"
#include "core/data_access.h"

// The detail book of an account list over a range of months: an opening line when there are opening
// figures, then per month its lines, "  本 月 合 计" for a month of two or more lines and "  本 年 累 计"
// for every month after the first. Answers the number of lines in `lines`.
int ZwLoadBookLines(const CZwBookLine& context, bool includeUnreviewed, bool secondFlag,
                    const std::string& accountList, const std::string& startMonth,
                    const std::string& endMonth, std::vector<CZwBookLine>& lines, CDaoDatabase* db);

// Where the lines of a book go as they are read: a document makes each its row at once instead of
// holding the book twice (tens of thousands of lines for a busy account). The line handed over is
// the reader's buffer, reused for the next one.
class CZwBookLineSink {
  public:
    virtual ~CZwBookLineSink() = default;
    virtual void push_back(const CZwBookLine& line) = 0;
    virtual std::size_t size() const = 0;
    // Room for about `count` more lines, when the loader knows it cheaply.
    virtual void reserve(std::size_t /*count*/) {}
};
int ZwLoadBookLines(const CZwBookLine& context, bool includeUnreviewed, bool secondFlag,
                    const std::string& accountList, const std::string& startMonth,
                    const std::string& endMonth, CZwBookLineSink& lines, CDaoDatabase* db);

// One line per month of an account list ("本 月 合 计", and "本 年 累 计" after the first month).
int ZwLoadMonthSummary(const CZwBookLine& context, bool includeUnreviewed, bool secondFlag,
                       const std::string& accountList, const std::string& startMonth,
                       const std::string& endMonth, std::vector<CZwBookLine>& lines, CDaoDatabase* db);

// The quantity-and-amount book of one account, matched exactly.
int ZwLoadQtyBookLines(bool includeUnreviewed, bool secondFlag, const std::string& account,
                       const std::string& startMonth, const std::string& endMonth,
                       std::vector<CZwBookQtyLine>& lines, CDaoDatabase* db, const std::string& table);

// Positions of the six sums of ZwLoadBalances.
enum BalanceSum { sumDebit = 0, sumDebitQty, sumCredit, sumCreditQty, sumBalance, sumBalanceQty };
using BalanceSums = std::array<std::vector<double>, 6>;

// Per account of `accounts` (account-subject records): debit and credit amounts and quantities from the
// start date, amount and quantity balances up to the end date, each account carrying its sub-accounts'
// figures. One grouped query (whole months of P0: one index range per account). Drops level accounts and
// accounts without amounts when asked; `kinds` receives 1 (quantity accounts only), 2 (foreign currency
// only), 3 (both) or 0. Answers the number of accounts kept.
int ZwLoadBalances(const CZwBookLine& context, bool includeUnreviewed, bool secondFlag,
                   bool dropLevelBalances, bool dropWithoutAmounts, const std::string& account,
                   const std::string& startDate, const std::string& endDate, const std::string& table,
                   CDaoDatabase* db, int& kinds, CKwDataArray& accounts, BalanceSums& sums);
