#include "projects/ck_pm_ledger_queries.h"

#include <cmath>
#include <type_traits>

#include "books/book_month_walk.h"
#include "core/code_key.h"
#include "core/month_calendar.h"
#include "platform/database.h"

namespace {

using namespace book_walk;

// Opening rows (no voucher number) count in the balance but in neither side's sums.
const char* const kOfVouchers = "iif(CER='',0,1)";
// The entries of the months from the start month to the end month.
const char* const kEntriesOfMonths = " And CER<>'' And TT>=? And TT<=?";

// A start month of "01" with a single opening row shows that row's own summary.
bool OwnOpeningRow(const std::string& startMonth, std::int64_t count) {
    return startMonth == "01" && count <= 1;
}

// The rows before the first month shown: the opening sums read them from the covering index PM4.
const char* const kBeforeStart = " And (TT<? Or Cer='')";

// The summary and operator of the rows before the start (the largest of each, as one opening row
// has them): read apart from the sums, which need no row of the table.
void OpeningRowTexts(const CkBoundWhere& where, const std::string& startMonth, CDaoDatabase* db,
                     std::string& summary, std::string& operatorCode) {
    platform::Statement texts(*db,
                              "Select RTrim(Max(Mry)),RTrim(Max(OPNO)) From PM " + where.text + kBeforeStart);
    BindTexts(texts, {startMonth}, BindTexts(texts, where.values));
    if (!texts.step()) return;
    summary = texts.text(0);
    operatorCode = texts.text(1);
}

// The engine's X*(abs(F)+F)/2 and X*(abs(F)-F)/2 of a row, worked out here rather than stored with
// every sorted row: a Null direction reads as nought and gives nought, as the engine's Null does.
double DebitHalf(double amount, double direction) {
    return amount * (std::fabs(direction) + direction) / 2;
}
double CreditHalf(double amount, double direction) {
    return amount * (std::fabs(direction) - direction) / 2;
}

// Room for the entries of the months and their total lines, counted on the covering index PM4 alone:
// a project's ledger runs to tens of thousands of lines, and an array grown step by step moves them
// and takes fresh memory several times over.
template <class Lines>
void ReserveEntries(const CkBoundWhere& where, const std::string& startMonth, const std::string& endMonth,
                    Lines& lines, CDaoDatabase* db) {
    platform::Statement count(*db, "Select Count(*) From PM " + where.text + kEntriesOfMonths);
    BindTexts(count, {startMonth, endMonth}, BindTexts(count, where.values));
    if (count.step()) lines.reserve(lines.size() + static_cast<std::size_t>(count.int64(0)) + 26);
}

}  // namespace

CkBoundWhere BindPmCondition(const CkPmSelection& selection) {
    CkBoundWhere where{"Where JC='0' And KNO=?", {selection.account}};
    // A code prefix is a range, compared on the entries of PM4 the account's range reads: no pattern
    // match per row. The "+" keeps the planner on PM4 (the codes' own indexes would look a row up
    // for each entry, and small files' statistics favour them).
    const auto startsWith = [&where](const char* column, const std::string& prefix) {
        if (prefix.empty()) return;
        where.text +=
            " And " + code_key::boundPrefixCondition("+" + std::string(column), prefix, where.values);
    };
    startsWith("KNO0", selection.projects[0]);
    startsWith("KNO1", selection.projects[1]);
    startsWith("DW", selection.unit);
    if (!selection.includeUnreviewed) where.text += " And Mk='4'";
    return where;
}

int BindTexts(platform::Statement& statement, const std::vector<std::string>& values, int first) {
    for (const std::string& value : values)
        statement.bind(first++, value);
    return first;
}

namespace {

// The entry ledger into an array (reserved first) or straight into a document's rows.
template <class Lines>
int PmLedger(const CkPmSelection& selection, const std::string& startMonth, const std::string& endMonth,
             Lines& lines, CDaoDatabase* db) {
    const CkBoundWhere where = BindPmCondition(selection);
    const MonthDates dates(db);
    MonthWalk<CZwBookLine, Lines> walk(lines, dates, startMonth);
    const std::string of = kOfVouchers;

    platform::Statement opening(*db, "Select Count(*),Sum(MY*" + of + "*(abs(F)+F)/2),Sum(MY*" + of +
                                         "*(abs(F)-F)/2),Sum(F*MY) From PM " + where.text + kBeforeStart);
    BindTexts(opening, {startMonth}, BindTexts(opening, where.values));
    if (opening.step() && opening.int64(0) > 0) {
        CZwBookLine line;
        line.m_strSummary = kOpeningCaption;
        if (OwnOpeningRow(startMonth, opening.int64(0)))
            OpeningRowTexts(where, startMonth, db, line.m_strSummary, line.m_strOperator);
        line.m_dDebit = opening.real(1);
        line.m_dCredit = opening.real(2);
        line.m_dBalance = opening.real(3);
        walk.Open(line);
    }

    // A document's rows take each line as it comes: no count first.
    if constexpr (!std::is_base_of_v<CZwBookLineSink, Lines>)
        ReserveEntries(where, startMonth, endMonth, lines, db);
    platform::Statement rows(
        *db, "Select F,MY,T,CER,MRY,TT,OPNO From PM " + where.text + kEntriesOfMonths + " Order By T,CER,Rn");
    BindTexts(rows, {startMonth, endMonth}, BindTexts(rows, where.values));
    const EntryColumns columns{
        .date = 2, .voucher = 3, .summary = 4, .month = 5, .operatorNo = 6, .trimmed = true};
    return walk.Rows(rows, columns, [](CZwBookLine& line, platform::Statement& row) {
        const double direction = row.real(0), amount = row.real(1);
        line.m_dDebit = DebitHalf(amount, direction);
        line.m_dCredit = CreditHalf(amount, direction);
        line.m_dBalance += line.m_dDebit - line.m_dCredit;
    });
}

}  // namespace

int QueryPmLedger(const CkPmSelection& selection, const std::string& startMonth, const std::string& endMonth,
                  std::vector<CZwBookLine>& lines, CDaoDatabase* db) {
    return PmLedger(selection, startMonth, endMonth, lines, db);
}

int QueryPmLedger(const CkPmSelection& selection, const std::string& startMonth, const std::string& endMonth,
                  CZwBookLineSink& lines, CDaoDatabase* db) {
    return PmLedger(selection, startMonth, endMonth, lines, db);
}

int QueryPmMonthLedger(const CkPmSelection& selection, const std::string& startMonth,
                       const std::string& endMonth, std::vector<CZwBookLine>& lines, CDaoDatabase* db) {
    const CkBoundWhere where = BindPmCondition(selection);
    const MonthDates dates(db);
    const std::string of = kOfVouchers;
    MonthTotals totals(lines, dates, "本  月  合  计", "本  年  累  计");

    platform::Statement opening(*db, "Select Count(*),Sum(MY*" + of + "*(abs(F)+F)/2),Sum(MY*" + of +
                                         "*(abs(F)-F)/2),Sum(F*MY) From PM " + where.text +
                                         " And (TT<? Or (TT=? And CER=''))");
    BindTexts(opening, {startMonth, startMonth}, BindTexts(opening, where.values));
    if (opening.step() && opening.int64(0) > 0)
        totals.Open(startMonth, opening.real(1), opening.real(2), opening.real(3));

    platform::Statement rows(*db, "Select Sum((abs(F)+F)*MY*" + of + "/2),Sum((abs(F)-F)*MY*" + of +
                                      "/2),Sum(F*MY),TT From PM " + where.text +
                                      " And (TT>? Or (TT=? And CER<>'')) And TT<=? Group By TT Order By TT");
    BindTexts(rows, {startMonth, startMonth, endMonth}, BindTexts(rows, where.values));
    while (rows.step())
        totals.Month(rows.text(3), rows.real(0), rows.real(1), rows.real(2));
    return static_cast<int>(lines.size());
}

int QueryPmQtyLedger(const CkPmSelection& selection, const std::string& startMonth,
                     const std::string& endMonth, std::vector<CZwBookQtyLine>& lines, CDaoDatabase* db) {
    const CkBoundWhere where = BindPmCondition(selection);
    const MonthDates dates(db);
    MonthWalk<CZwBookQtyLine> walk(lines, dates, startMonth);
    const std::string of = kOfVouchers;

    platform::Statement opening(*db, "Select Count(*),Sum(NU*" + of + "*(abs(F)+F)/2),Sum(MY*" + of +
                                         "*(abs(F)+F)/2),Sum(NU*" + of + "*(abs(F)-F)/2),Sum(MY*" + of +
                                         "*(abs(F)-F)/2),Sum(F*NU),Sum(F*MY) From PM " + where.text +
                                         kBeforeStart);
    BindTexts(opening, {startMonth}, BindTexts(opening, where.values));
    if (opening.step() && opening.int64(0) > 0) {
        CZwBookQtyLine line;
        std::string summary;
        OpeningRowTexts(where, startMonth, db, summary, line.m_strOperator);
        line.m_strSummary = OwnOpeningRow(startMonth, opening.int64(0)) ? summary : kOpeningCaption;
        line.m_dDebitQty = opening.real(1);
        line.m_dDebit = opening.real(2);
        line.m_dCreditQty = opening.real(3);
        line.m_dCredit = opening.real(4);
        line.m_dBalanceQty = opening.real(5);
        line.m_dBalance = opening.real(6);
        walk.Open(line);
    }

    ReserveEntries(where, startMonth, endMonth, lines, db);
    platform::Statement rows(*db, "Select F,NU,MY,T,CER,MRY,TT,OPNO From PM " + where.text +
                                      kEntriesOfMonths + " Order By T,CER,Rn");
    BindTexts(rows, {startMonth, endMonth}, BindTexts(rows, where.values));
    const EntryColumns columns{
        .date = 3, .voucher = 4, .summary = 5, .month = 6, .operatorNo = 7, .trimmed = true};
    return walk.Rows(rows, columns, [](CZwBookQtyLine& line, platform::Statement& row) {
        const double direction = row.real(0), quantity = row.real(1), amount = row.real(2);
        line.m_dDebitQty = DebitHalf(quantity, direction);
        line.m_dDebit = DebitHalf(amount, direction);
        line.m_dCreditQty = CreditHalf(quantity, direction);
        line.m_dCredit = CreditHalf(amount, direction);
        line.m_dBalanceQty += line.m_dDebitQty - line.m_dCreditQty;
        line.m_dBalance += line.m_dDebit - line.m_dCredit;
    });
}
