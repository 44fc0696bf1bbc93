#pragma once
// The rules a new date of the business-month calendar must pass, and the change itself: the module
// types may refuse or adapt, then the calendar row is written, all in one unit of work.
#include <string>
#include <vector>

#include "core/data_access.h"

class CRootApp;

struct MonthDateVerdict {
    bool accepted = false;
    std::string message;  // why it was refused; empty for a refusal without a word
};

// `dates` are the calendar's 13 dates in row order (first days of months 1-12, then the year end),
// `year` the file's year. The date must be eight digits, lie in the row's year, be a real day, and
// fall strictly between the dates of both neighbouring rows.
MonthDateVerdict CheckMonthDate(const std::vector<std::string>& dates, int year, int index,
                                const std::string& date);

// Asks every module type, lets them adapt and writes the calendar row `csn`; false when one refused
// (nothing is changed then).
bool CommitMonthDate(CRootApp& app, CDaoDatabase* db, int csn, const std::string& newDate,
                     const std::string& oldDate);
