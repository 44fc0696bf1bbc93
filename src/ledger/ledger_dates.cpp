/*
 * Checks dates held as eight-digit YYYYMMDD text, counts the days between them and words a range
 * as a caption. The text is cut or scanned into year, month and day numbers, and month lengths
 * come from DaysInMonth. Day counts leave out the start day, so equal dates are 0 apart.
 */
#include "ledger/ledger_dates.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "core/dates.h"

namespace {

// A part read with "%d": an unreadable part counts as 0.
int readPart(std::string_view text) {
    const std::string part(text);
    int value = 0;
    if (std::sscanf(part.c_str(), "%d", &value) != 1) return 0;
    return value;
}

// Century years count only when divisible by 400: 2000 is a leap year, 1900 is not.
bool isLeapYear(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

struct Ymd {
    int year = 0, month = 0, day = 0;
};

Ymd readDate(std::string_view date) {
    const std::string text(date);
    Ymd out;
    // Unless all three parts are read, the result is reset to zeros, so a half-read date never
    // gets out.
    if (std::sscanf(text.c_str(), "%4d%2d%2d", &out.year, &out.month, &out.day) != 3) out = {};
    return out;
}

// Fills each %s with the next part in order; once the parts run out, a further %s is copied as it
// stands.
std::string format(const char* pattern, std::initializer_list<std::string_view> parts) {
    std::string out;
    auto next = parts.begin();
    for (const char* p = pattern; *p != '\0'; ++p) {
        if (p[0] == '%' && p[1] == 's' && next != parts.end()) {
            out += *next++;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

}  // namespace

// Answers 0 for a valid date, -1 for text under eight characters, -2 for a year before 1900, -3
// for a bad month and -4 for a bad day. The month is checked first, so DaysInMonth gets only 1 to
// 12.
int ZwCheckDate(std::string_view date) {
    if (date.size() < 8) return -1;
    const int year = readPart(date.substr(0, 4));
    const int month = readPart(date.substr(4, 2));
    // Takes everything after the month, so 202401150 has day 150 and fails with -4.
    const int day = readPart(date.substr(6));
    if (year < 1900) return -2;
    if (month <= 0 || month > 12) return -3;
    if (day > 0 && day <= DaysInMonth(year, month)) return 0;
    return -4;
}

int ZwDaysBetween(std::string_view from, std::string_view to, bool thirtyDayMonths) {
    // With equal lengths, comparing digits as text gives date order.
    if (from.size() != 8 || to.size() != 8 || from > to) return -1;
    if (from == to) return 0;
    Ymd a = readDate(from);
    Ymd b = readDate(to);
    if (!thirtyDayMonths) return ZwDayDiff(a.year, a.month, a.day, b.year, b.month, b.day);
    // The 31st counts as the 30th: 20240131 to 20240301 gives 2 * 30 + 1 - 30 = 31.
    a.day = std::min(a.day, 30);
    b.day = std::min(b.day, 30);
    return ((b.year - a.year) * 12 + b.month - a.month) * 30 + b.day - a.day;
}

int ZwDayDiff(int y1, int m1, int d1, int y2, int m2, int d2) {
    // Counting runs forward only; a later start is the negative of the count the other way.
    if (y1 > y2) return -ZwDayDiff(y2, m2, d2, y1, m1, d1);
    int total = 0;
    if (y1 != y2 && !(m1 == 1 && d1 == 1)) {
        // Counts to 31 December and one day more, moving the start to 1 January. From 2023-12-30
        // to 2024-01-02 that is 1 + 1, then 1 within 2024, so 3.
        total = ZwDayDiff(y1, m1, d1, y1, 12, 31) + 1;
        ++y1;
        m1 = 1;
        d1 = 1;
    }
    for (int year = y1; year < y2; ++year)
        total += isLeapYear(year) ? 366 : 365;
    int months = 0;
    for (int month = std::min(m1, m2); month < std::max(m1, m2); ++month)
        months += DaysInMonth(y2, month);
    // The end month can precede the start month only within one year: 10 March to 20 February 2024
    // gives -(29 + 10 - 20) = -19.
    return total + (m2 < m1 ? -(months + d1 - d2) : months + d2 - d1);
}

std::string ZwDateRangeCaption(std::string_view start, std::string_view end) {
    // Short text yields empty parts, where a bare substr past the end would throw.
    const auto part = [](std::string_view date, std::size_t pos, std::size_t len) {
        return pos < date.size() ? date.substr(pos, len) : std::string_view{};
    };
    const std::string_view y1 = part(start, 0, 4), m1 = part(start, 4, 2), d1 = part(start, 6, 2);
    const std::string_view y2 = part(end, 0, 4), m2 = part(end, 4, 2), d2 = part(end, 6, 2);
    if (start == end) return format("%s年%s月%s日", {y1, m1, d1});
    const bool sameYear = y1 == y2;
    const bool sameMonth = sameYear && m1 == m2;
    // A range from a 1st to a month's last day is worded without days: 20240101 to 20240331 reads
    // 2024年01月～03月.
    const bool wholeMonths = d1 == "01" && readPart(d2) == DaysInMonth(readPart(y2), readPart(m2));
    if (wholeMonths) {
        if (sameMonth) return format("%s年%s月", {y1, m1});
        if (sameYear) return format("%s年%s月～%s月", {y1, m1, m2});
        return format("%s年%s月～%s年%s月", {y1, m1, y2, m2});
    }
    if (sameMonth) return format("%s年%s月%s日～%s日", {y1, m1, d1, d2});
    if (sameYear) return format("%s年%s月%s日～%s月%s日", {y1, m1, d1, m2, d2});
    return format("%s年%s月%s日～%s年%s月%s日", {y1, m1, d1, y2, m2, d2});
}
