#pragma once
#include <string_view>

// Days of the month (28 to 31) in the Gregorian calendar; -1 for a month outside 1 to 12.
int DaysInMonth(int year, int month);
// Whether the text is a day of the calendar written yyyymmdd (eight digits).
bool IsRealDate(std::string_view yyyymmdd);
