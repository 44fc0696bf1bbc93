#pragma once
// The checks of the interest dialogs' entries, apart from the dialogs: the first failing one's message
// and the control to correct.
#include <string>

#include "core/data_access.h"

struct InterestCheck {
    std::string message;  // empty when everything passes
    int focus = 0;
    std::string start, end;  // "%ld" of year × 10000 + month × 100 + day (posting: the date only)
};

struct InterestInput {
    bool mainLedger = true;
    std::string startYear, startMonth, startDay, endYear, endMonth, endDay;
    std::string account, rate;
};
InterestCheck CheckInterestInput(const InterestInput& input, CDaoDatabase* db);

// The posting date inside the year's business calendar and a summary.
InterestCheck CheckInterestPosting(const std::string& year, const std::string& month, const std::string& day,
                                   const std::string& summary, CDaoDatabase* db);

// A text read as "%d" or "%lf" reads: the leading number, 0 for none.
int LeadingInt(const std::string& text);
double LeadingDouble(const std::string& text);
