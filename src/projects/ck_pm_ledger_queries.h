#pragma once
// The lines of the project and unit detail ledger, read from the organisation's own PM rows (JC '0')
// of one account: entries with amounts, monthly totals, or entries with quantities and amounts. Each
// book is an opening statement and one ordered (or grouped) statement over PM; codes and months are
// bound, and a code's own characters never act as pattern characters. Engine errors leave as
// platform::SqlError with the lines appended so far kept.
#include <string>
#include <vector>

#include "books/book_line.h"
#include "books/book_queries.h"
#include "core/data_access.h"

// Which PM rows a ledger shows: the account exactly, the code prefixes given (first project KNO0 and
// second project KNO1 with their kind digits, unit DW; empty takes every code), posted rows unless
// unreviewed ones are included.
struct CkPmSelection {
    std::string account;
    std::string projects[2];
    std::string unit;
    bool includeUnreviewed = false;
};

// "Where JC='0' And KNO=? ..." with one "?" per value, the values in their order.
struct CkBoundWhere {
    std::string text;
    std::vector<std::string> values;
};
CkBoundWhere BindPmCondition(const CkPmSelection& selection);

// The entry ledger of the months start..end ("01".."12"): an opening line when there are opening
// figures ("期 初 余 额 汇 总", or at "01" a single opening row's own summary and operator), then per
// month its entries, "  本 月 合 计" for a month of two or more entries and "  本 年 累 计" from the
// second month with entries on. Appends to `lines`; answers their number.
int QueryPmLedger(const CkPmSelection& selection, const std::string& startMonth, const std::string& endMonth,
                  std::vector<CZwBookLine>& lines, CDaoDatabase* db);
// The same lines handed to a document's rows as they are read (nothing counted beforehand).
int QueryPmLedger(const CkPmSelection& selection, const std::string& startMonth, const std::string& endMonth,
                  CZwBookLineSink& lines, CDaoDatabase* db);

// The opening line, then per month with rows "本  月  合  计" and, from the second month on,
// "本  年  累  计". Opening rows of a later month count in its balance only.
int QueryPmMonthLedger(const CkPmSelection& selection, const std::string& startMonth,
                       const std::string& endMonth, std::vector<CZwBookLine>& lines, CDaoDatabase* db);

// QueryPmLedger with quantities beside the amounts.
int QueryPmQtyLedger(const CkPmSelection& selection, const std::string& startMonth,
                     const std::string& endMonth, std::vector<CZwBookQtyLine>& lines, CDaoDatabase* db);

// Binds the texts to the statement's parameters from `first` on; answers the next free position.
int BindTexts(platform::Statement& statement, const std::vector<std::string>& values, int first = 1);
