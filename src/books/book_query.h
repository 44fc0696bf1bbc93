#pragma once
// The checks of the balance table's query conditions, apart from the dialog that asks them: the
// period inside the open year, the account having sub-accounts.
#include <string>

#include "core/data_access.h"

struct BookQueryInput {
    bool subjects = true;  // Subt (else the item table XM)
    bool balanceOnly = false;
    std::string startYear, startMonth, startDay;
    std::string endYear, endMonth, endDay;
    std::string account;
};

struct BookQueryCheck {
    std::string message;  // empty when the conditions pass
    int focus = 0;        // the control to correct
    std::string startDate, endDate;
};

// The first failing check's message and control, or the two dates as eight digits. With balance only
// the start is not read and becomes the end date.
BookQueryCheck CheckBookQuery(const BookQueryInput& input, CDaoDatabase* db);
