#include "books/book_queries.h"

#include <algorithm>
#include <type_traits>

#include "books/book_conditions.h"
#include "books/book_month_walk.h"
#include "core/month_calendar.h"
#include "platform/database.h"
#include "platform/sql_quote.h"

namespace {

using namespace book_walk;
using platform::sqlQuote;

// Debit or credit amounts of voucher lines only; opening rows carry no voucher number.
const char* const kDebitOfVouchers = "F>0 And Cer<>'' And Cer Is Not Null";
const char* const kCreditOfVouchers = "F<0 And Cer<>'' And Cer Is Not Null";

bool IsMainLedger(const std::string& table) {
    return table.size() == 2 && (table[0] == 'P' || table[0] == 'p') && table[1] == '0';
}

// Room for the rows of an account condition on KNO alone and a total line per month, counted in the
// KNO index without touching the table: a book of a busy account is tens of thousands of lines, and
// growing the array step by step would copy and fault in several times its final size.
template <class Lines>
void Reserve(Lines& lines, CDaoDatabase* db, const std::string& table, const std::string& accounts) {
    const long rows = GetSqlLong(db, "Select Count(*) From " + table + " Where " + accounts);
    lines.reserve(lines.size() + static_cast<std::size_t>(rows) + 25);
}

// Whether the list is one code with nothing below it. Any code after the account's own and before the
// end of its subtree ("code." follows every "code-..."): one index seek. Codes there that are not below
// it only send the book the longer way.
bool OnOneCode(CDaoDatabase* db, const std::string& table, const std::string& accountList) {
    if (accountList.find_first_of(";?*") != std::string::npos) return false;
    platform::Statement below(*db, "Select 1 From " + table + " Where KNO>? And KNO<? Limit 1");
    below.bind(1, accountList).bind(2, accountList + ".");
    return !below.step();
}

// Whether every line of the one code lies in the months (three seeks in the code's month index): then
// the book compares no line's month. A month left empty, or one outside the months, keeps the
// comparisons. Only the main ledger has that index.
bool LinesWithinMonths(CDaoDatabase* db, const std::string& table, const std::string& code,
                       const std::string& startMonth, const std::string& endMonth) {
    if (!IsMainLedger(table)) return false;
    const std::string lines = "Exists(Select 1 From " + table + " Where KNO=?1 And ";
    platform::Statement outside(
        *db, "Select " + lines + "TT<?2) Or " + lines + "TT>?3) Or " + lines + "TT Is Null)");
    outside.bind(1, code).bind(2, startMonth).bind(3, endMonth);
    return outside.step() && outside.int64(0) == 0;
}

// The engine's Trim and RTrim, which take off blanks only, done on the text read.
void TrimBlanks(std::string& text, bool leading) {
    text.erase(text.find_last_not_of(' ') + 1);
    if (leading) text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
}

template <class Lines>
int LoadBookLines(const CZwBookLine& context, bool includeUnreviewed, bool secondFlag,
                  const std::string& accountList, const std::string& startMonth, const std::string& endMonth,
                  Lines& lines, CDaoDatabase* db) {
    const std::string filter = books::AndClause(ZwReviewedFilter(context, includeUnreviewed, secondFlag));
    const std::string accounts = ZwAccountListCondition(context, accountList);
    const std::string& table = context.m_strKey;
    const MonthDates dates(db);
    MonthWalk<CZwBookLine, Lines> walk(lines, dates, startMonth);

    // The busy lowest-level account of a book is read by its code, whose index gives the lines in date
    // order, instead of sorting the whole year's lines.
    const bool oneCode = OnOneCode(db, table, accountList);
    const std::string codes = oneCode ? "KNO=" + sqlQuote(accountList) : accounts;
    const bool withinMonths = oneCode && LinesWithinMonths(db, table, accountList, startMonth, endMonth);

    // The sums read the covering index alone; a single opening row of the year's start shows its own
    // summary and operator, read from the row only then.
    const std::string openingRows =
        " From " + table + " Where " + (oneCode ? codes : books::AccountListUnion(accountList)) + " And (" +
        (withinMonths ? "" : "TT<" + sqlQuote(startMonth) + " Or ") + "Cer='' Or Cer Is Null)" + filter;
    platform::Statement opening(*db, std::string("Select Sum(MY*iif(") + kDebitOfVouchers +
                                         ",1,0)),Sum(MY*iif(" + kCreditOfVouchers +
                                         ",1,0)),Sum(F*MY),Count(*)" + openingRows);
    if (opening.step() && opening.int64(3) > 0) {
        CZwBookLine line;
        line.m_strSummary = kOpeningCaption;
        if (startMonth == "01" && opening.int64(3) == 1) {
            platform::Statement own(*db, "Select RTrim(Mry),OPNO" + openingRows);
            if (own.step()) {
                line.m_strSummary = own.text(0);
                line.m_strOperator = own.text(1);
            }
        }
        line.m_dDebit = opening.real(0);
        line.m_dCredit = opening.real(1);
        line.m_dBalance = opening.real(2);
        walk.Open(line);
    }

    // A document's rows take each line as it comes: counting costs more there than growing them.
    if constexpr (!std::is_base_of_v<CZwBookLineSink, Lines>) Reserve(lines, db, table, codes);
    // "+TT" keeps the planner off the month index: a year of months is most of the ledger, while the
    // account range is a small part of it.
    // F and MY as they are: the debit and credit are worked out here, not stored with every sorted row.
    const std::string months =
        withinMonths ? "" : " And +TT>=" + sqlQuote(startMonth) + " And +TT<=" + sqlQuote(endMonth);
    platform::Statement rows(*db, "Select T,CER,MRY,F,MY,TT,OPNO From " + table + " Where " + codes +
                                      " And CER<>''" + months + filter +
                                      (IsMainLedger(table) ? " Order By T,CER,Rn" : " Order By T,OPNO,Rn"));
    return walk.Rows(rows, EntryColumns{.month = 5}, [](CZwBookLine& line, platform::Statement& row) {
        row.textInto(6, line.m_strOperator);
        TrimBlanks(line.m_strVoucher, true);
        TrimBlanks(line.m_strSummary, false);
        // 0.5*(1+F)*MY and 0.5*(1-F)*MY, Null (nought) without a direction.
        const double direction = row.real(3), amount = row.real(4);
        const bool directed = !row.isNull(3);
        line.m_dDebit = directed ? 0.5 * (1 + direction) * amount : 0.0;
        line.m_dCredit = directed ? 0.5 * (1 - direction) * amount : 0.0;
        line.m_dBalance += line.m_dDebit - line.m_dCredit;
    });
}

}  // namespace

int ZwLoadBookLines(const CZwBookLine& context, bool includeUnreviewed, bool secondFlag,
                    const std::string& accountList, const std::string& startMonth,
                    const std::string& endMonth, std::vector<CZwBookLine>& lines, CDaoDatabase* db) {
    return LoadBookLines(context, includeUnreviewed, secondFlag, accountList, startMonth, endMonth, lines,
                         db);
}

int ZwLoadBookLines(const CZwBookLine& context, bool includeUnreviewed, bool secondFlag,
                    const std::string& accountList, const std::string& startMonth,
                    const std::string& endMonth, CZwBookLineSink& lines, CDaoDatabase* db) {
    return LoadBookLines(context, includeUnreviewed, secondFlag, accountList, startMonth, endMonth, lines,
                         db);
}

int ZwLoadMonthSummary(const CZwBookLine& context, bool includeUnreviewed, bool secondFlag,
                       const std::string& accountList, const std::string& startMonth,
                       const std::string& endMonth, std::vector<CZwBookLine>& lines, CDaoDatabase* db) {
    const std::string filter = books::AndClause(ZwReviewedFilter(context, includeUnreviewed, secondFlag));
    const std::string accounts = ZwAccountListCondition(context, accountList);
    const std::string& table = context.m_strKey;
    const std::string sums = "0.5*Sum((1+F)*MY*iif(CER='',0,1)),0.5*Sum((1-F)*MY*iif(CER='',0,1)),Sum(F*MY)";
    const MonthDates dates(db);
    MonthTotals totals(lines, dates, "本 月 合 计", "本 年 累 计");

    platform::Statement opening(*db, "Select Count(*)," + sums + " From " + table + " Where " +
                                         books::AccountListUnion(accountList) + " And (TT<" +
                                         sqlQuote(startMonth) + " Or (TT=" + sqlQuote(startMonth) +
                                         " And CER=''))" + filter);
    if (opening.step() && opening.int64(0) > 0)
        totals.Open(startMonth, opening.real(1), opening.real(2), opening.real(3));

    // The opening reads its few rows through two index searches; the months read the account's range.
    platform::Statement rows(
        *db, "Select TT," + sums + " From " + table + " Where " + accounts + " And (+TT>" +
                 sqlQuote(startMonth) + " Or (+TT=" + sqlQuote(startMonth) +
                 " And CER<>'')) And +TT<=" + sqlQuote(endMonth) + filter + " Group By TT Order By TT");
    while (rows.step())
        totals.Month(rows.text(0), rows.real(1), rows.real(2), rows.real(3));
    return static_cast<int>(lines.size());
}

int ZwLoadQtyBookLines(bool includeUnreviewed, bool secondFlag, const std::string& account,
                       const std::string& startMonth, const std::string& endMonth,
                       std::vector<CZwBookQtyLine>& lines, CDaoDatabase* db, const std::string& table) {
    const CZwBookLine context(table);
    const std::string filter = books::AndClause(ZwReviewedFilter(context, includeUnreviewed, secondFlag));
    const MonthDates dates(db);
    MonthWalk<CZwBookQtyLine> walk(lines, dates, startMonth);
    const std::string debit = kDebitOfVouchers, credit = kCreditOfVouchers;

    platform::Statement opening(
        *db, "Select Max(RTrim(Mry)),Max(RTrim(OPNO)),Sum(NU*iif(" + debit + ",1,0)),Sum(MY*iif(" + debit +
                 ",1,0)),Sum(NU*iif(" + credit + ",1,0)),Sum(MY*iif(" + credit +
                 ",1,0)),Sum(F*NU),Sum(F*MY),Count(*) From " + table + " Where KNO=" + sqlQuote(account) +
                 " And (TT<" + sqlQuote(startMonth) + " Or Cer='' Or Cer Is Null)" + filter);
    if (opening.step() && opening.int64(8) > 0) {
        CZwBookQtyLine line;
        line.m_strSummary =
            startMonth == "01" && opening.int64(8) == 1 ? opening.text(0) : std::string(kOpeningCaption);
        line.m_strOperator = opening.text(1);
        line.m_dDebitQty = opening.real(2);
        line.m_dDebit = opening.real(3);
        line.m_dCreditQty = opening.real(4);
        line.m_dCredit = opening.real(5);
        line.m_dBalanceQty = opening.real(6);
        line.m_dBalance = opening.real(7);
        walk.Open(line);
    }

    Reserve(lines, db, table, "KNO=" + sqlQuote(account));
    platform::Statement rows(*db,
                             "Select RTrim(T),RTrim(CER),RTrim(MRY),RTrim(TT),RTrim(OPNO),0.5*(1+F)*NU,"
                             "0.5*(1+F)*MY,0.5*(1-F)*NU,0.5*(1-F)*MY From " +
                                 table + " Where KNO=" + sqlQuote(account) +
                                 " And CER<>'' And TT>=" + sqlQuote(startMonth) +
                                 " And TT<=" + sqlQuote(endMonth) + filter + " Order By T,CER");
    return walk.Rows(rows, EntryColumns{.month = 3}, [](CZwBookQtyLine& line, platform::Statement& row) {
        line.m_strOperator = row.text(4);
        line.m_dDebitQty = row.real(5);
        line.m_dDebit = row.real(6);
        line.m_dCreditQty = row.real(7);
        line.m_dCredit = row.real(8);
        line.m_dBalanceQty += line.m_dDebitQty - line.m_dCreditQty;
        line.m_dBalance += line.m_dDebit - line.m_dCredit;
    });
}
