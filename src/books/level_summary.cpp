/*
 * Builds the lines of a book that shows one amount column per sub-account. ZwLoadBookColumns reads
 * the columns; ZwSubAccountOpening takes their codes and the debit count, adds the opening line
 * and passes one filter and one list of column signs to either ZwSubAccountVoucherSums or
 * ZwSubAccountMonthSums. Both append to the shared `lines` and start their year totals from its
 * first element, so the opening line has to be in place before they run. Sums find their column by
 * cutting the ledger code with NextLevelCode and looking the result up with ColumnOf.
 */
#include "books/level_summary.h"

#include <cmath>

#include "books/book_conditions.h"
#include "books/book_month_walk.h"
#include "core/month_calendar.h"
#include "ledger/account_subject.h"
#include "platform/database.h"
#include "platform/sql_quote.h"

namespace books {

// The search for the next dash starts behind the account and its own dash: for account 101 and
// code 101-01-002 it starts at index 4, finds the dash at index 6 and keeps 101-01. A code too
// short to reach that start, such as 101 itself, comes back whole. Trailing blanks are cut so that
// the result compares equal to a column code.
std::string NextLevelCode(const std::string& account, const std::string& code) {
    const std::size_t from = account.empty() ? 0 : account.size() + 1;
    const std::size_t dash = from >= code.size() ? std::string::npos : code.find('-', from);
    std::string level = code.substr(0, dash);
    while (!level.empty() && level.back() == ' ')
        level.pop_back();
    return level;
}

}  // namespace books

namespace {

using platform::sqlQuote;

// The column a next-level code belongs to: equal to its code or below it; -1 for none.
int ColumnOf(const std::vector<std::string>& columns, const std::string& level) {
    // The dash in the prefix test keeps column 101-1 from claiming the code 101-10.
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (level == columns[c] || level.starts_with(columns[c] + "-")) return static_cast<int>(c);
    return -1;
}

CZwBookColLine Sized(std::size_t columns) {
    CZwBookColLine line;
    line.SetColumnCount(static_cast<int>(columns));
    return line;
}

// The year line starts from the opening line when there is one.
CZwBookColLine YearStart(const std::vector<CZwBookColLine>& lines, std::size_t columns) {
    return lines.empty() ? Sized(columns) : lines.front();
}

using book_walk::SetDate;

std::string MonthEnd(CDaoDatabase* db, const std::string& month) {
    return CKwMonthArray().GetMonthDate(db, std::atoi(month.c_str()), true);
}

// An empty condition must add nothing, since a dangling " And " would break the statement.
std::string Where(const std::string& condition) {
    return condition.empty() ? std::string() : " And " + condition;
}

}  // namespace

// The three lists grow in step, so one index names the same column in each. They should be empty
// on entry: the answer counts only the columns added here, while ZwSubAccountOpening compares it
// with positions counted from the start of `columns`.
int ZwLoadBookColumns(bool isP0, const std::string& account, std::vector<std::string>& codes,
                      std::vector<std::string>& names, std::vector<int>& widths, CDaoDatabase* db) {
    CZwSubt key(isP0 ? CZwSubt::ledgerMode : CZwSubt::itemMode);
    key.SetCode(account);
    CKwDataArray children;
    key.LoadAll(db, children, scopeChildren);
    int debitColumns = 0;
    // Two passes over the same children put the debit side first and keep the loaded order within
    // each side.
    for (const bool debitSide : {true, false})
        for (int i = 0; i < children.GetSize(); ++i) {
            const CKwData& child = children[i];
            const int dlf = child.m_lValue.at(CZwSubt::lDlf);
            if ((dlf >= 0) != debitSide) continue;
            codes.push_back(child.GetCode());
            names.push_back(child.GetName());
            // With DLF 1 and DLW 8 the width is 16; with DLF 0 it is 10 whatever DLW holds.
            widths.push_back(2 * (dlf != 0 ? child.m_lValue.at(CZwSubt::lDlw) : 5));
            if (debitSide) ++debitColumns;
        }
    return debitColumns;
}

// `lines` should be empty on entry, because the sums take lines.front() as the opening line. The
// answer is the size of the whole list, opening line and totals included.
int ZwSubAccountOpening(bool isP0, bool includeUnreviewed, bool secondFlag, const std::string& account,
                        const std::vector<std::string>& columns, int debitColumns,
                        const std::string& startMonth, const std::string& endMonth,
                        std::vector<CZwBookColLine>& lines, CDaoDatabase* db, bool byMonth) {
    const std::string table = isP0 ? "P0" : "PX";
    std::string condition = ZwReviewedFilter(CZwBookLine(table), includeUnreviewed, secondFlag);
    // '.' is the character right after '-' in ASCII, so for 101 the range from "101-" up to "101."
    // holds the codes that begin with "101-" and leaves out 101 itself.
    if (!account.empty())
        condition += (condition.empty() ? "" : " And ") +
                     ("(KNO>=" + sqlQuote(account + "-") + " And KNO<" + sqlQuote(account + ".") + ")");
    // A credit-side column shows its net sum negated: a sum of -500 appears there as 500, while
    // the balance still takes -500.
    std::vector<int> signs;
    for (std::size_t c = 0; c < columns.size(); ++c)
        signs.push_back(static_cast<int>(c) < debitColumns ? 1 : -1);

    CZwBookColLine opening = Sized(columns.size());
    // Rows with an empty Cer belong to the opening whatever their month; the period statements ask
    // for Cer<>'', so no row is summed twice. The brackets around the Or are needed because And
    // binds tighter.
    platform::Statement rows(*db, "Select Sum(F*MY),KNO From " + table + " Where (TT<" +
                                      sqlQuote(startMonth) + " Or Cer='')" + Where(condition) +
                                      " Group By KNO");
    int count = 0;
    // Rows that match no column are counted too, as `continue` still runs ++count.
    for (; rows.step(); ++count) {
        const int c = ColumnOf(columns, books::NextLevelCode(account, rows.text(1)));
        if (c < 0) continue;
        opening.m_dAmounts[static_cast<std::size_t>(c)] += signs[static_cast<std::size_t>(c)] * rows.real(0);
        opening.m_dBalance += rows.real(0);
    }
    if (count > 0 || std::fabs(opening.m_dBalance) > 0.0001) {
        SetDate(opening, CKwMonthArray().GetMonthDate(db, std::atoi(startMonth.c_str()), false));
        opening.m_strSummary = "期初余额汇总";
        lines.push_back(opening);
    }
    if (byMonth)
        ZwSubAccountMonthSums(table, condition, account, signs, columns, startMonth, endMonth, lines, db);
    else
        ZwSubAccountVoucherSums(table, condition, account, signs, columns, startMonth, endMonth, lines, db);
    return static_cast<int>(lines.size());
}

// Reads sums ordered by date and voucher number and closes a voucher line when either changes,
// then the month when TT changes. Two vouchers in March give two voucher lines, a month total and
// a year total; a single one in April gives its own line and the year total. Without rows nothing
// is appended.
void ZwSubAccountVoucherSums(const std::string& table, const std::string& condition,
                             const std::string& account, const std::vector<int>& signs,
                             const std::vector<std::string>& columns, const std::string& startMonth,
                             const std::string& endMonth, std::vector<CZwBookColLine>& lines,
                             CDaoDatabase* db) {
    CZwBookColLine month = Sized(columns.size()), year = YearStart(lines, columns.size()), voucher = year;
    voucher.ZeroAmounts();
    platform::Statement rows(*db, "Select Sum(F*MY),RTrim(TT),RTrim(Cer),KNO,Max(T),Max(Mry) From " + table +
                                      " Where TT>=" + sqlQuote(startMonth) +
                                      " And TT<=" + sqlQuote(endMonth) + " And Cer<>''" + Where(condition) +
                                      " Group By TT,Cer,KNO Order By Max(T),Cer");
    bool more = rows.step();
    if (!more) return;
    std::string date, number, current;
    int count = 0;
    for (;;) {
        // `more` is tested first, so no column is read once the rows have run out; the last
        // voucher is closed by the same branch.
        if (!more || (!date.empty() && (rows.text(4) != date || rows.text(2) != number))) {
            lines.push_back(voucher);
            voucher.ZeroAmounts();
            ++count;
        }
        // A nonzero count means a voucher line has just been closed in this month, so totals
        // cannot come before the first voucher.
        if (count != 0 && (!more || rows.text(1) != current)) {
            SetDate(month, MonthEnd(db, current));
            month.m_strVoucher.clear();
            month.m_strSummary = "本 月 合 计";
            // The loop adds to the balance of `voucher` only, so the month line takes it from
            // there.
            month.m_dBalance = voucher.m_dBalance;
            if (count > 1) lines.push_back(month);
            year.Add(month);
            year.m_strSummary = "本 年 累 计";
            lines.push_back(year);
            if (!more) return;
            month.ZeroAmounts();
            count = 0;
        }
        date = rows.text(4);
        number = rows.text(2);
        current = rows.text(1);
        SetDate(voucher, date);
        voucher.m_strVoucher = number;
        // Each further account row of a voucher overwrites this text, so the one from the last row
        // is shown.
        voucher.m_strSummary = rows.text(5);
        const int c = ColumnOf(columns, books::NextLevelCode(account, rows.text(3)));
        if (c >= 0) {
            const double sum = rows.real(0), shown = signs[static_cast<std::size_t>(c)] * sum;
            voucher.m_dAmounts[static_cast<std::size_t>(c)] += shown;
            voucher.m_dBalance += sum;
            month.m_dAmounts[static_cast<std::size_t>(c)] += shown;
        }
        more = rows.step();
    }
}

// Works like the voucher variant but closes a month whenever TT changes, and each month with rows
// gives exactly two lines, its own total and the year's. The month's balance is added up directly,
// as there is no voucher line to take it from.
void ZwSubAccountMonthSums(const std::string& table, const std::string& condition, const std::string& account,
                           const std::vector<int>& signs, const std::vector<std::string>& columns,
                           const std::string& startMonth, const std::string& endMonth,
                           std::vector<CZwBookColLine>& lines, CDaoDatabase* db) {
    CZwBookColLine year = YearStart(lines, columns.size()), month = year;
    month.ZeroAmounts();
    platform::Statement rows(*db, "Select Sum(F*MY),RTrim(TT),KNO From " + table + " Where TT>=" +
                                      sqlQuote(startMonth) + " And TT<=" + sqlQuote(endMonth) +
                                      " And Cer<>''" + Where(condition) + " Group By TT,KNO Order By TT");
    bool more = rows.step();
    if (!more) return;
    std::string current;
    for (;;) {
        // `current` is empty only before the first row, which must not close a month.
        if (!current.empty() && (!more || rows.text(1) != current)) {
            SetDate(month, MonthEnd(db, current));
            month.m_strVoucher.clear();
            month.m_strSummary = "本 月 合 计";
            lines.push_back(month);
            year.Add(month);
            year.m_strSummary = "本 年 累 计";
            lines.push_back(year);
            if (!more) return;
            month.ZeroAmounts();
        }
        current = rows.text(1);
        const int c = ColumnOf(columns, books::NextLevelCode(account, rows.text(2)));
        if (c >= 0) {
            month.m_dAmounts[static_cast<std::size_t>(c)] +=
                signs[static_cast<std::size_t>(c)] * rows.real(0);
            month.m_dBalance += rows.real(0);
        }
        more = rows.step();
    }
}
