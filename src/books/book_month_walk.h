#pragma once
// The month walk of the detail books, shared by the account books and the project and unit ledgers:
// the opening line, the entries in their order, and before each new month and after the last one the
// month total (two or more entries) and, once a month was closed before, the year total.
#include <string>
#include <vector>

#include "books/book_line.h"
#include "core/month_calendar.h"
#include "platform/database.h"

namespace book_walk {

inline constexpr const char* kOpeningCaption = "期 初 余 额 汇 总";
inline constexpr const char* kMonthTotal = "  本 月 合 计";
inline constexpr const char* kYearTotal = "  本 年 累 计";

inline int MonthNumber(const std::string& month) {
    return month.size() >= 2 ? (month[0] - '0') * 10 + (month[1] - '0') : 0;
}

template <class Line>
void SetDate(Line& line, const std::string& date) {
    line.m_strYear.assign(date, 0, 4);
    if (date.size() >= 6)
        line.m_strMonth.assign(date, 4, 2);
    else
        line.m_strMonth.clear();
    if (date.size() >= 8)
        line.m_strDay.assign(date, 6, 2);
    else
        line.m_strDay.clear();
}

// The business calendar's month dates, read once per load.
class MonthDates {
  public:
    explicit MonthDates(CDaoDatabase* db) { calendar_.Load(db); }
    std::string First(const std::string& month) const {
        return calendar_.LoadedMonthDate(MonthNumber(month), false);
    }
    std::string Last(const std::string& month) const {
        return calendar_.LoadedMonthDate(MonthNumber(month), true);
    }

  private:
    CKwMonthArray calendar_;
};

// Where an entry's texts stand in the statement's columns; no operator column when it is below 0.
// `trimmed`: the texts lose their trailing blanks as the engine's RTrim takes them off (padded
// fixed-width texts of older files), here rather than by a function call per column and row.
struct EntryColumns {
    int date = 0, voucher = 1, summary = 2, month = 3, operatorNo = -1;
    bool trimmed = false;
};

inline void TrimTrailingBlanks(std::string& text) {
    text.erase(text.find_last_not_of(' ') + 1);
}

// `Lines` takes the lines as they come (push_back, size): an array, or a document's rows.
template <class Line, class Lines = std::vector<Line>>
class MonthWalk {
  public:
    MonthWalk(Lines& lines, const MonthDates& dates, const std::string& startMonth)
        : lines_(lines), dates_(dates), month_(startMonth) {}

    Line year, monthTotal, current;

    // The opening line, dated the first day of the start month, begins the book and the balances.
    void Open(Line line) {
        SetDate(line, dates_.First(month_));
        lines_.push_back(line);
        year = line;
        monthTotal.m_dBalance = current.m_dBalance = line.m_dBalance;
        if constexpr (requires { line.m_dBalanceQty; })
            monthTotal.m_dBalanceQty = current.m_dBalanceQty = line.m_dBalanceQty;
    }
    // The entries in their order; `read` takes the figures of the row into the line. Answers the
    // number of lines of the book.
    template <class Read>
    int Rows(platform::Statement& rows, const EntryColumns& columns, Read read) {
        // The texts go into buffers kept from row to row: a busy account's book is tens of thousands
        // of lines.
        std::string month, date;
        while (rows.step()) {
            rows.textInto(columns.month, month);
            if (columns.trimmed) TrimTrailingBlanks(month);
            Row(month);
            rows.textInto(columns.date, date);
            if (columns.trimmed) TrimTrailingBlanks(date);
            SetDate(current, date);
            rows.textInto(columns.voucher, current.m_strVoucher);
            rows.textInto(columns.summary, current.m_strSummary);
            if (columns.operatorNo >= 0) rows.textInto(columns.operatorNo, current.m_strOperator);
            if (columns.trimmed) {
                TrimTrailingBlanks(current.m_strVoucher);
                TrimTrailingBlanks(current.m_strSummary);
                if (columns.operatorNo >= 0) TrimTrailingBlanks(current.m_strOperator);
            }
            read(current, rows);
            monthTotal.Accumulate(current);
            lines_.push_back(current);
        }
        if (rows_ != 0) Finish();
        return static_cast<int>(lines_.size());
    }

  private:
    void Row(const std::string& tt) {
        if (rows_ != 0 && tt != month_) Finish();
        month_ = tt;
        ++rows_;
    }

    void Finish() {
        const std::string last = dates_.Last(month_);
        year.ClearText();
        SetDate(year, last);
        year.m_strSummary = kYearTotal;
        if (rows_ > 1) {
            monthTotal.ClearText();
            SetDate(monthTotal, last);
            monthTotal.m_strSummary = kMonthTotal;
            lines_.push_back(monthTotal);
        }
        year.Accumulate(monthTotal);
        if (finished_ > 0) lines_.push_back(year);
        monthTotal.Clear();
        rows_ = 0;
        ++finished_;
    }

    Lines& lines_;
    const MonthDates& dates_;
    std::string month_;
    int rows_ = 0;
    int finished_ = 0;
};

// The monthly form of a book: the opening line dated the first day of the start month, then for each
// month its total and, from the second month on, the year's total so far, both dated the month's
// last day.
class MonthTotals {
  public:
    MonthTotals(std::vector<CZwBookLine>& lines, const MonthDates& dates, const char* monthCaption,
                const char* yearCaption)
        : lines_(lines), dates_(dates), monthCaption_(monthCaption), yearCaption_(yearCaption) {}

    void Open(const std::string& startMonth, double debit, double credit, double balance) {
        SetDate(month_, dates_.First(startMonth));
        month_.m_strSummary = kOpeningCaption;
        month_.m_dDebit = debit;
        month_.m_dCredit = credit;
        month_.m_dBalance = balance;
        year_ = month_;
        lines_.push_back(month_);
    }
    // One month's debits and credits of vouchers and its net movement.
    void Month(const std::string& month, double debit, double credit, double net) {
        const std::string last = dates_.Last(month);
        month_.ClearText();
        SetDate(month_, last);
        month_.m_strSummary = monthCaption_;
        month_.m_dDebit = debit;
        month_.m_dCredit = credit;
        month_.m_dBalance += net;
        lines_.push_back(month_);
        year_.m_dDebit += debit;
        year_.m_dCredit += credit;
        year_.m_dBalance = month_.m_dBalance;
        year_.m_nDirection = CZwBookLine::DirectionOf(year_.m_dBalance);
        year_.ClearText();
        SetDate(year_, last);
        year_.m_strSummary = yearCaption_;
        if (months_++ > 0) lines_.push_back(year_);
    }

  private:
    std::vector<CZwBookLine>& lines_;
    const MonthDates& dates_;
    const char* monthCaption_;
    const char* yearCaption_;
    CZwBookLine month_, year_;
    int months_ = 0;
};

}  // namespace book_walk
