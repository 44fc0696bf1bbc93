#pragma once
// The multi-column form of the project and unit detail ledger: one amount column per unit, or per
// project one level below a chosen project, and one row per voucher (or per month) read from the
// organisation's own PM rows with one grouped statement each for the opening and the period.
#include <string>
#include <vector>

#include "books/book_line.h"
#include "core/data_access.h"
#include "projects/ck_pm_ledger_queries.h"

// The analysis columns: codes, names and widths (10 each), in code order. Answer the number.
struct CkColumnList {
    std::vector<std::string> codes;
    std::vector<std::string> names;
    std::vector<int> widths;
};
// Every unit of CKDW.
int ListUnitColumns(CkColumnList& columns, CDaoDatabase* db);
// The project subjects directly below the code; for a kind digit alone the first level of the kind.
int ListProjectColumns(const std::string& projectCode, CkColumnList& columns, CDaoDatabase* db);

struct CkColumnQuery {
    CkPmSelection selection;  // the projects with their kind digits (the digit alone: the whole kind)
    int sign = 1;             // -1 for an account with a credit balance direction
    int dimension = 2;        // 0 first project, 1 second project, any other value units
    std::vector<std::string> columnCodes;
    std::string startMonth = "01";
    std::string endMonth = "12";
    bool byMonth = false;  // month lines instead of voucher lines
};

// The column rows: the opening line "期初余额汇总" when PM holds rows before the start month or
// opening rows, then the voucher (or month) lines with "本 月 合 计" and "本 年 累 计". A row's
// amounts are signed by the account's direction; its balance is the running debit-positive total of
// the columns' amounts. A PM row whose code lies in no column counts nowhere. Answers the number of
// rows in `lines` afterwards.
int LoadPmColumnLines(const CkColumnQuery& query, std::vector<CZwBookColLine>& lines, CDaoDatabase* db);
