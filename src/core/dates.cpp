/*
 * Answers calendar questions by the Gregorian leap-year rule; the date check takes its upper limit
 * for the day from the month-length function.
 */
#include "core/dates.h"

#include <algorithm>
#include <array>

namespace {

bool IsLeapYear(int year) {
    // 2024 and 2000 are leap years, 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

}  // namespace

int DaysInMonth(int year, int month) {
    static constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return -1;
    if (month == 2 && IsLeapYear(year)) return 29;
    return kDays[month - 1];
}

bool IsRealDate(std::string_view date) {
    // Must come first: number() reads fixed positions and takes every character there for a digit.
    if (date.size() != 8 ||
        !std::all_of(date.begin(), date.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const auto number = [&](std::size_t from, std::size_t n) {
        int value = 0;
        for (std::size_t i = from; i < from + n; ++i)
            value = value * 10 + (date[i] - '0');
        return value;
    };
    const int month = number(4, 2);
    const int day = number(6, 2);
    // "20230229" fails here, as 29 exceeds the 28 days of that month.
    return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(number(0, 4), month);
}
