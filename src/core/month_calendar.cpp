/*
 * Answers which days a business month covers and which month a date belongs to, from the 13
 * calendar rows. Only first days are stored, so a month's last day is worked out as the day before
 * the next row's date, while row 13 holds the year's end itself. Dates are fixed-width yyyymmdd
 * texts, which lets the queries compare them as strings. The writers replace all the rows
 * together, and the proposal of a month combines the calendar with the count of closed months in
 * SysTab.
 */
#include "core/month_calendar.h"

#include <algorithm>
#include <cstdio>

#include "core/dates.h"
#include "platform/sql_quote.h"

namespace {

constexpr long kCalendarRows = 13;  // twelve month beginnings and the year's end
constexpr const char* kMonthNumerals[12] = {"一", "二", "三", "四", "五",   "六",
                                            "七", "八", "九", "十", "十一", "十二"};

std::string CalendarRow(int csn) {
    return " From SysCsTab Where CS=4 And Csn=" + std::to_string(csn);
}

std::string FormatDate(int year, int month, int day) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, day);
    return text;
}

// The calendar day before year-month-day, as the stored dates count it.
std::string DayBefore(int year, int month, int day) {
    if (day > 1) return FormatDate(year, month, day - 1);
    // The first of January steps back over the year: 20240101 gives 20231231.
    if (month == 1) return FormatDate(year - 1, 12, 31);
    return FormatDate(year, month - 1, DaysInMonth(year, month - 1));
}

}  // namespace

void CKwMonthArray::Load(CDaoDatabase* db) {
    m_Months.clear();
    KW_Dbset set(1, 0, 2, db);
    set.m_strLongName = {"CSN"};
    // The two trimmed columns have no alias and are read by names numbered after their place in
    // the select list, so the list and these names must change together.
    set.m_strTextName = {"Expr1001", "Expr1002"};
    set.Open("Select CSN,RTrim(CsNa),RTrim(CsVal) From SysCsTab Where CS=4 Order By CSN");
    for (; !set.IsEOF(); set.MoveNext())
        m_Months.push_back(CKwMonth{set.m_lValue[0], set.m_strValue[0], set.m_strValue[1]});
}

std::string CKwMonthArray::GetMonthDate(CDaoDatabase* db, int month, bool last) const {
    month = std::clamp(month, 1, 12);
    // The last day of month 3 comes from row 4: if that holds 20240426, the answer is 20240425.
    // Month 12 leads to row 13.
    const int row = last ? month + 1 : month;
    return MonthDate(GetSqlText(db, "Select RTrim(CsVal)" + CalendarRow(row)), row, last);
}

std::string CKwMonthArray::LoadedMonthDate(int month, bool last) const {
    month = std::clamp(month, 1, 12);
    const int row = last ? month + 1 : month;
    // Looked up by its number, not by its index, so a missing row does not shift the months after
    // it.
    const auto found = std::ranges::find(m_Months, row, &CKwMonth::nNo);
    return MonthDate(found == m_Months.end() ? std::string() : found->sDate, row, last);
}

std::string CKwMonthArray::MonthDate(const std::string& stored, int row, bool last) {
    int year = 0, mon = 0, day = 0;
    if (stored.size() != 8 ||
        !std::all_of(stored.begin(), stored.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return {};
    std::sscanf(stored.c_str(), "%4d%2d%2d", &year, &mon, &day);
    // Keeps DayBefore from asking for the length of a month that does not exist.
    if (mon < 1 || mon > 12) return {};
    if (!last || row == 13) return FormatDate(year, mon, day);
    return DayBefore(year, mon, day);
}

int CKwMonthArray::CountMonthsUpTo(const std::string& date, CDaoDatabase* db) const {
    // Counts the rows that begin on or before the date: with the default calendar of 2024,
    // 20240315 is past the starts of months 1, 2 and 3 and gives 3.
    const long before = GetSqlLong(
        db, "Select Count(*) From SysCsTab Where CS=4 And Trim(CsVal)<=" + platform::sqlQuote(date));
    if (before < 13) return static_cast<int>(before);
    // Past the last first day: the year's end itself still belongs to month 12.
    const long yearEnd = GetSqlLong(
        db, "Select Count(*) From SysCsTab Where CS=4 And Trim(CsVal)=" + platform::sqlQuote(date));
    // In that calendar both 20241231 and 20250101 count 13 rows; only the first equals a stored
    // date, so it gives 12 and the second 13.
    return yearEnd == 1 ? 12 : 13;
}

long CKwMonthArray::QueryLong(const std::string& sql, CDaoDatabase* db) const {
    return GetSqlLong(db, sql);
}

int CKwMonthArray::Add(const CKwMonth& month) {
    m_Months.push_back(month);
    return GetSize() - 1;
}

void CKwMonthArray::SetAtGrow(int index, const CKwMonth& month) {
    if (index < 0) return;
    // Places skipped by growing hold default months with number 0, which LoadedMonthDate does not
    // find.
    if (index >= GetSize()) SetSize(index + 1);
    m_Months[static_cast<std::size_t>(index)] = month;
}

void WriteDefaultMonthCalendar(CDaoDatabase* db, int year) {
    platform::Transaction work(*db);
    db->execute("Delete From SysCsTab Where CS=4", platform::dbFailOnError);
    for (int n = 1; n <= 12; ++n) {
        // The arithmetic gives the month its leading zero: 2024 * 100 + 3 is 202403, and with "01"
        // behind it 20240301.
        db->execute("Insert Into SysCsTab(CS,CSN,CSNA,CSVAL) Values(4," + std::to_string(n) + ",'" +
                        kMonthNumerals[n - 1] + "月起始日','" + std::to_string(year * 100 + n) + "01')",
                    platform::dbFailOnError);
    }
    db->execute("Insert Into SysCsTab(CS,CSN,CSNA,CSVAL) Values(4,13,'十二月结束日','" +
                    std::to_string(year) + "1231')",
                platform::dbFailOnError);
    work.commit();
}

bool WriteMissingMonthCalendar(CDaoDatabase* db, int year) {
    // Looked at under the write lock: another program may have written a calendar since the caller
    // found none, and it stays.
    platform::Transaction work(*db);
    // Both counts are needed: 14 rows of which one is blank would pass the second test alone.
    if (GetSqlLong(db, "Select Count(*) From SysCsTab Where CS=4") == kCalendarRows &&
        GetSqlLong(db, "Select Count(*) From SysCsTab Where CS=4 And Len(RTrim(CsVal))=8") == kCalendarRows)
        return false;
    WriteDefaultMonthCalendar(db, year);
    work.commit();
    return true;
}

int BooksOpenMonth(CDaoDatabase* db) {
    // With 3 months closed this is 4; with 12 closed the sum 13 is brought back to 12.
    return std::clamp(static_cast<int>(GetSqlLong(db, "Select MM From SysTab")) + 1, 1, 12);
}

int ProposedStepMonth(CDaoDatabase* db, const std::string& today,
                      const std::function<bool(int month)>& doable) {
    const int closed = std::clamp(static_cast<int>(GetSqlLong(db, "Select MM From SysTab")), 0, 12);
    if (closed == 12) return 12;
    const auto can = [&](int month) { return !doable || doable(month); };
    // The unloaded array is enough, as CountMonthsUpTo asks the database. A date before the year
    // gives 0 and one after it 13, and the two bounds turn both away, so the search below starts
    // from the first open month.
    if (const int clock = CKwMonthArray().CountMonthsUpTo(today, db);
        clock > closed && clock <= 12 && can(clock))
        return clock;
    for (int month = closed + 1; month <= 12; ++month)
        if (can(month)) return month;
    // At most 12, because a fully closed year has already returned.
    return closed + 1;
}
