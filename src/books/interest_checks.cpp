/*
 * Checks the entries of an interest calculation and of its posting, stopping at the first failure
 * with a message and the control to correct; an empty message means the input passed. CheckDate
 * does the dates for both, reading each part as a leading number. Dates leave as eight-digit text,
 * which the later comparisons depend on.
 */
#include "books/interest_checks.h"

#include <cstdlib>

#include "books/book_conditions.h"
#include "core/dates.h"
#include "core/fixed_text.h"
#include "core/month_calendar.h"
#include "platform/sql_quote.h"
#include "res/books_ids.h"

// "12a" reads as 12 and empty text as 0, which the year, month and day ranges then refuse.
int LeadingInt(const std::string& text) {
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

double LeadingDouble(const std::string& text) {
    return ReadLeadingDouble(text).value_or(0.0);
}

namespace {

struct DateMessages {
    const char *year, *month, *day;
    int yearId, monthId, dayId;
};

// The month has to be checked before DaysInMonth is asked about it. 2023, 2, 29 fails on the day;
// 2024, 2, 29 gives the date 20240229. On failure date keeps its value.
bool CheckDate(const DateMessages& m, const std::string& y, const std::string& mo, const std::string& d,
               long& date, InterestCheck& result) {
    const int year = LeadingInt(y), month = LeadingInt(mo), day = LeadingInt(d);
    const auto fail = [&result](const char* message, int focus) {
        result.message = message;
        result.focus = focus;
        return false;
    };
    if (year < 1990 || year > 9999) return fail(m.year, m.yearId);
    if (month < 1 || month > 12) return fail(m.month, m.monthId);
    if (day < 1 || day > DaysInMonth(year, month)) return fail(m.day, m.dayId);
    date = year * 10000L + month * 100L + day;
    return true;
}

}  // namespace

InterestCheck CheckInterestInput(const InterestInput& input, CDaoDatabase* db) {
    InterestCheck result;
    long start = 0, end = 0;
    if (!CheckDate({"起息日的年度不合理，请重输!", "起息日的月份不合理，请重输!", "起息日的日不合理，请重输!",
                    res::kInterestStartYear, res::kInterestStartMonth, res::kInterestStartDay},
                   input.startYear, input.startMonth, input.startDay, start, result) ||
        !CheckDate({"止息日的年度不合理，请重输!", "止息日的月份不合理，请重输!", "止息日的日不合理，请重输!",
                    res::kInterestEndYear, res::kInterestEndMonth, res::kInterestEndDay},
                   input.endYear, input.endMonth, input.endDay, end, result))
        return result;
    result.start = std::to_string(start);
    result.end = std::to_string(end);
    // Comparing the texts works as comparing the dates because years from 1990 to 9999 make both
    // exactly eight digits. Equal dates fail: the end must be later.
    if (!(result.start < result.end)) {
        result.message = "止息日不合理，请重输!";
        result.focus = res::kInterestEndYear;
        return result;
    }
    // The account may hold the wildcards "*" and "?".
    const std::string pattern = books::LikePattern(input.account);
    // An empty account is accepted without a query. The second pattern also accepts a code that
    // exists only as the upper part of others: "1001" is found through "1001-01".
    if (!input.account.empty() &&
        GetSqlLong(db, "Select Count(*) From " + std::string(input.mainLedger ? "Subt" : "XM") +
                           " Where KNO Like '" + pattern + "' Or KNO Like '" + pattern + "-*'") <= 0) {
        result.message = "指定账户不存在，请重输!";
        result.focus = res::kInterestAccount;
        return result;
    }
    // A rate without a leading number reads as 0 and fails here. start and end are already filled
    // by then, so only the message tells whether the checks passed.
    if (LeadingDouble(input.rate) < 0.000001) {
        result.message = "日利率是一个千分数，且不得小于或等“0”，请重输!";
        result.focus = res::kInterestRate;
    }
    return result;
}

InterestCheck CheckInterestPosting(const std::string& year, const std::string& month, const std::string& day,
                                   const std::string& summary, CDaoDatabase* db) {
    InterestCheck result;
    long date = 0;
    if (!CheckDate(
            {"记账日期的年度不合理，请重输!", "记账日期的月份不合理，请重输!", "记账日期的日不合理，请重输!",
             res::kInterestPostYear, res::kInterestPostMonth, res::kInterestPostDay},
            year, month, day, date, result))
        return result;
    result.start = std::to_string(date);
    const CKwMonthArray calendar;
    // A date equal to either bound passes. The summary is looked at only when the date lies within
    // them.
    if (result.start < calendar.GetMonthDate(db, 1, false) ||
        result.start > calendar.GetMonthDate(db, 12, true)) {
        result.message = "记账日期已不在当前注册年度内，请重输!";
        result.focus = res::kInterestPostYear;
    } else if (summary.empty()) {
        result.message = "摘要不能为空，请重输!";
        result.focus = res::kInterestPostSummary;
    }
    return result;
}
