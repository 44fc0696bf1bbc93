#pragma once
// The rules a new date of the business-month calendar must pass, and the change itself: the module
// types may refuse or adapt, then the calendar row is written, all in one unit of work, over the
// calendar as the dialog showed it.
#include <string>
#include <vector>

#include "core/data_access.h"
#include "core/month_calendar.h"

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

// Writes calendar row `csn` in one unit of work: inside it the stored calendar is read again and must
// still be the one the dialog showed (`shown`), else the user is told which month another operator
// changed; then every module type is asked (a voucher in the moved range refuses) and may adapt, and
// the row is written. False when refused: nothing is changed then.
bool CommitMonthDate(CRootApp& app, CDaoDatabase* db, const CKwMonthArray& shown, int csn,
                     const std::string& newDate);
