#pragma once
// The ledger record search without a window: the conditions as the search dialog keeps them, their
// checks, the statement and caption they compose, and the search itself. User texts are bound and
// amounts written as numbers with "."; the statement is kept with its values so that a refresh can
// run it again.
#include <string>
#include <vector>

#include "core/data_access.h"

// One found line, or the total line after them.
struct CZwBookFindRow {
    void Clear() { *this = CZwBookFindRow(); }

    std::string m_strYear, m_strMonth, m_strDay;
    std::string m_strVoucher, m_strSummary, m_strAccount, m_strAccountName;
    int m_nDirection = 0;  // 1 debit, -1 credit
    double m_dAmount = 0;
};

// The conditions of a search.
struct BookSearchConditions {
    std::string summary, account, firstAmount, secondAmount, year;
    std::string startMonth = "01", endMonth = "12";
    int side = 3;  // 1 debit, 2 credit, anything else both sides
    bool byAccount = false;
};

// The first failed check: the message and the control that takes the focus; no message when all
// passed.
struct BookSearchCheck {
    std::string message;
    int focus = 0;
};

// Positions in the form's saved condition texts.
enum BookSearchSetting : int {
    searchSummary = 0,
    searchAccount,
    searchFirstAmount,
    searchSecondAmount,
    searchYear,
    searchStartMonth,
    searchEndMonth,
    searchOrder,
    searchSide,
    kBookSearchSettingCount
};

// The saved texts brought to their length (defaults when they have another) with the open year.
void EnsureBookSearchSettings(std::vector<std::string>& settings, const std::string& year);
BookSearchConditions BookSearchFromSettings(const std::vector<std::string>& settings);
// Writes every text but the year.
void BookSearchToSettings(const BookSearchConditions& conditions, std::vector<std::string>& settings);

// The checks of the dialog in their order; removes every blank from the summary before the last one,
// which counts the lines the search would find.
BookSearchCheck CheckBookSearch(BookSearchConditions& conditions, bool mainLedger, CDaoDatabase* db);

// A statement with a "?" for each typed text and the texts to bind, in their order.
struct BookSearchStatement {
    std::string sql;
    std::vector<std::string> values;
    bool empty() const { return sql.empty(); }
};

// "Select Count(*) From <table> Where ..." and the search statement with its order.
BookSearchStatement BookSearchCountSql(const BookSearchConditions& conditions, bool mainLedger);
BookSearchStatement BookSearchSql(const BookSearchConditions& conditions, bool mainLedger);
// The head text: the account's name, the months, the amounts, the side and the summary.
std::string BookSearchCaption(const BookSearchConditions& conditions, const std::string& accountName);

// The account's name in the account table ("Subt" or "XM"); "" when the code has no row.
std::string ZwGetAccountName(CDaoDatabase* db, const std::string& accountTable, const std::string& code);

// Appends the lines the statement finds and, for more than one, the total line. Answers the number
// of found lines (the total line not counted).
int ZwRunBookSearch(const BookSearchStatement& statement, std::vector<CZwBookFindRow>& rows, CDaoDatabase* db,
                    const std::string& accountTable);
