#pragma once
// The data of a multi-column book: one amount column per direct sub-account of the book's account,
// debit-side columns first, and the ledger summed per sub-account of the next level for the opening,
// per voucher or per month. The ledger is grouped by account in SQL; the next-level code of each
// ledger account is cut here, so no text function runs per ledger row.
#include <string>
#include <vector>

#include "books/book_line.h"
#include "core/data_access.h"

// Appends the direct sub-accounts' codes, names and widths (DLW, or 5 when DLF is 0, doubled): first
// those with DLF at or above 0, then the credit-side ones. Answers the number of debit-side columns.
int ZwLoadBookColumns(bool isP0, const std::string& account, std::vector<std::string>& codes,
                      std::vector<std::string>& names, std::vector<int>& widths, CDaoDatabase* db);

// Appends the opening line ("期初余额汇总", when there are opening rows or a balance) and the period's
// lines (per voucher, or per month with `byMonth`) of the account's sub-accounts; answers the number of
// lines in `lines`.
int ZwSubAccountOpening(bool isP0, bool includeUnreviewed, bool secondFlag, const std::string& account,
                        const std::vector<std::string>& columns, int debitColumns,
                        const std::string& startMonth, const std::string& endMonth,
                        std::vector<CZwBookColLine>& lines, CDaoDatabase* db, bool byMonth);

// The period's lines after the opening line. `condition` selects the rows (filter and sub-accounts);
// `account` is the book's account, whose next level names the columns; `signs` is +1 or -1 per column.
void ZwSubAccountVoucherSums(const std::string& table, const std::string& condition,
                             const std::string& account, const std::vector<int>& signs,
                             const std::vector<std::string>& columns, const std::string& startMonth,
                             const std::string& endMonth, std::vector<CZwBookColLine>& lines,
                             CDaoDatabase* db);
void ZwSubAccountMonthSums(const std::string& table, const std::string& condition, const std::string& account,
                           const std::vector<int>& signs, const std::vector<std::string>& columns,
                           const std::string& startMonth, const std::string& endMonth,
                           std::vector<CZwBookColLine>& lines, CDaoDatabase* db);

namespace books {
// The code one level below `account` that a ledger code lies in: 101-01 for 101-01-002 under 101; the
// top-level code under the empty account.
std::string NextLevelCode(const std::string& account, const std::string& code);
}  // namespace books
