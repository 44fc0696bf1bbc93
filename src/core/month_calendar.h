#pragma once
// The business-month calendar of a year file: rows Cs=4 of SysCsTab, CsN 1 to 12 holding the first
// day of each business month and CsN 13 the year's last day, all as yyyymmdd. Every question takes
// the year database and reads the rows afresh; the business-month dialog, and the books for one
// load, read them once (Load) and ask the loaded rows.
#include <functional>
#include <string>
#include <vector>

#include "core/data_access.h"

struct CKwMonth {
    int nNo = 0;        // CsN, 1 to 13
    std::string sName;  // "一月起始日" ... "十二月结束日"
    std::string sDate;  // the first day; for row 13 the year's end
    bool operator==(const CKwMonth&) const = default;
};

class CKwMonthArray {
  public:
    static constexpr int kGroup = 4;

    CKwMonthArray() = default;
    virtual ~CKwMonthArray() = default;

    // Empties the array and reads the calendar rows in CsN order.
    void Load(CDaoDatabase* db);
    // The first day, or with `last` the last day, of a business month (below 1 taken as 1, above 12
    // as 12), as yyyymmdd; "" when the calendar row is missing or not a date.
    std::string GetMonthDate(CDaoDatabase* db, int month, bool last) const;
    // The same from the rows read by Load, for a run of questions on one calendar.
    std::string LoadedMonthDate(int month, bool last) const;
    // The business month a date falls in: 0 before the year, 1 to 12 inside it, 13 after its end.
    int CountMonthsUpTo(const std::string& date, CDaoDatabase* db) const;
    // A one-value query on column Expr1000 as a long (0 without a row).
    long QueryLong(const std::string& sql, CDaoDatabase* db) const;

    int GetSize() const { return static_cast<int>(m_Months.size()); }
    int Add(const CKwMonth& month);
    void SetSize(int size) { m_Months.resize(static_cast<std::size_t>(size < 0 ? 0 : size)); }
    void SetAtGrow(int index, const CKwMonth& month);
    CKwMonth GetAt(int index) const { return m_Months.at(static_cast<std::size_t>(index)); }
    void SetAt(int index, const CKwMonth& month) { m_Months.at(static_cast<std::size_t>(index)) = month; }
    CKwMonth& ElementAt(int index) { return m_Months.at(static_cast<std::size_t>(index)); }
    void RemoveAll() { m_Months.clear(); }

  private:
    // A month's date from the stored value of calendar row `row` (its first day, or the row's day
    // before it for the last day of a month).
    static std::string MonthDate(const std::string& stored, int row, bool last);

    std::vector<CKwMonth> m_Months;
};

// Replaces the calendar with the default one of the year: month n begins on the first of calendar
// month n, and the year ends on 31 December. One unit of work: a failure keeps the old calendar.
void WriteDefaultMonthCalendar(CDaoDatabase* db, int year);
// The same for a missing or broken calendar (not 13 rows with a date each), looked for inside the
// unit that writes it: a whole one, written meanwhile by another program, stays (false).
bool WriteMissingMonthCalendar(CDaoDatabase* db, int year);

// The books' current month: the first month not yet closed (SYSTAB's MM + 1), the twelfth when every month is
// closed. Windows that ask for a month propose it.
int BooksOpenMonth(CDaoDatabase* db);

// The month a step done once a month proposes: the business month of `today` (yyyymmdd) when the day
// lies in this year file, its month is not closed and `doable` allows the step in it; otherwise the
// first month after the closed ones that `doable` allows; the books' open month when none does. A
// clock in another year (a next year's file opened in December) never leads to a far month.
int ProposedStepMonth(CDaoDatabase* db, const std::string& today,
                      const std::function<bool(int month)>& doable = {});
