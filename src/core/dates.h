#pragma once

// Days of the month (28 to 31) in the Gregorian calendar; -1 for a month outside 1 to 12.
int DaysInMonth(int year, int month);
