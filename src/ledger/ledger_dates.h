#pragma once
// The ledger's date functions on CHAR(8) dates "yyyymmdd": the check of a date, day counts between two
// dates and the caption of a date range. None keeps state; bad dates are answered by code, never shown.
#include <string>
#include <string_view>

// 0 valid; -1 fewer than 8 characters; -2 year below 1900; -3 month outside 1 to 12; -4 day outside
// the month.
int ZwCheckDate(std::string_view date);

// Days from `from` to `to`: -1 when either is not exactly 8 characters or `from` is later than `to`,
// 0 when they are equal. `thirtyDayMonths` counts every month as 30 days (a day 31 counts as 30).
int ZwDaysBetween(std::string_view from, std::string_view to, bool thirtyDayMonths);

// Signed number of days from (y1, m1, d1) to (y2, m2, d2) on the Gregorian calendar.
int ZwDayDiff(int y1, int m1, int d1, int y2, int m2, int d2);

// The head caption of a date range, e.g. "2007年01月～03月" for whole months.
std::string ZwDateRangeCaption(std::string_view start, std::string_view end);
