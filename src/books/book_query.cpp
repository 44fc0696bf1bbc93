/*
 * Checks the input of a book query in a fixed order and stops at the first failure, leaving its
 * message and the control to focus in the result. Each date is checked by itself first, then the
 * range against the accounting year, then the account against the database. The dates are kept as
 * eight-digit texts, so comparing them as strings compares them in time.
 */
#include "books/book_query.h"

#include <string>

#include "books/book_conditions.h"
#include "core/code_key.h"
#include "core/dates.h"
#include "core/month_calendar.h"
#include "core/number_text.h"
#include "platform/sql_quote.h"
#include "res/books_ids.h"

namespace {

// The messages and control ids of one date, so that CheckDate serves both start and end.
struct DateCheck {
    const char* year;
    const char* month;
    const char* day;
    int yearId, monthId, dayId;
};

constexpr DateCheck kStart{"起始年度不合理，请重输！", "起始月份不合理，请重输！", "起始日不合理，请重输！",
                           res::kBookQueryStartYear,   res::kBookQueryStartMonth,  res::kBookQueryStartDay};
constexpr DateCheck kEnd{"终止年度不合理，请重输！", "终止月份不合理，请重输！", "终止日不合理，请重输！",
                         res::kBookQueryEndYear,     res::kBookQueryEndMonth,    res::kBookQueryEndDay};

// The eight digits of the date, or the failing part's message and control.
bool CheckDate(const DateCheck& check, const std::string& yearText, const std::string& monthText,
               const std::string& dayText, std::string& date, BookQueryCheck& result) {
    const int year = TextToInt(yearText), month = TextToInt(monthText), day = TextToInt(dayText);
    if (year < 1990 || year > 9999) {
        result.message = check.year;
        result.focus = check.yearId;
    } else if (month < 1 || month > 12) {
        result.message = check.month;
        // DaysInMonth is reached only with a year and month already found in range.
        result.focus = check.monthId;
    } else if (day < 1 || day > DaysInMonth(year, month)) {
        result.message = check.day;
        result.focus = check.dayId;
    } else {
        // The padding keeps the width fixed: 2024, 3, 5 becomes 20240305. Without it the string
        // comparisons would go wrong.
        const auto two = [](int n) { return (n < 10 ? "0" : "") + std::to_string(n); };
        date = std::to_string(year) + two(month) + two(day);
        return true;
    }
    return false;
}

}  // namespace

BookQueryCheck CheckBookQuery(const BookQueryInput& input, CDaoDatabase* db) {
    BookQueryCheck result;
    if (!input.balanceOnly &&
        !CheckDate(kStart, input.startYear, input.startMonth, input.startDay, result.startDate, result))
        return result;
    if (!CheckDate(kEnd, input.endYear, input.endMonth, input.endDay, result.endDate, result)) return result;
    // A balance query has no start of its own; using the end date lets the range tests below run
    // unchanged.
    if (input.balanceOnly) result.startDate = result.endDate;

    const CKwMonthArray calendar;
    const std::string first = calendar.GetMonthDate(db, 1, false), last = calendar.GetMonthDate(db, 12, true);
    const auto fail = [&result](const char* message, int focus) {
        result.message = message;
        result.focus = focus;
        return result;
    };
    // This runs before the order test, so a start after the year's last day is reported as outside
    // the year even when the end lies before it.
    if (result.startDate < first || result.endDate > last || result.startDate > last ||
        result.endDate < first)
        return fail("输入时间已不在当前会计年度内，请重输！", res::kBookQueryStartYear);
    if (result.startDate > result.endDate)
        return fail("起始时间大于终止时间，请重输！", res::kBookQueryStartYear);
    // The subtree condition also counts the account's own row, so a count of 1 can be an account
    // with nothing below it; 1001 with 1001-01 counts 2 and passes.
    if (!input.account.empty() &&
        GetSqlLong(db, "Select Count(*) From " + std::string(input.subjects ? "Subt" : "XM") + " Where " +
                           code_key::subtreeCondition("KNO", input.account)) <= 1) {
        result.message = "科目“" + input.account + "”不存在或没有子科目，请重输！";
        result.focus = res::kBookQueryAccount;
    }
    return result;
}
