#pragma once
// The depreciation of one asset for one voucher: a pure calculation over the card's settings, its
// gross value and the months the voucher covers. Rounding and the cap at what is left to depreciate
// are the caller's.

namespace assets {

// The card's method code (K). Code 4 is the straight line for lives under three years.
enum DepreciationMethod : int {
    kStraightLine = 0,
    kUnitsOfWork = 1,
    kSumOfYearsDigits = 2,
    kDoubleDecliningBalance = 3,
    kShortLifeStraightLine = 4,
};

// Settings for which the formulas give no meaningful amount: refused rather than computed.
enum class DepreciationRefusal {
    kNone,
    kNoTotalWork,        // units of work with no total work over the life
    kLifeUnderTwoYears,  // double declining balance needs its last two years inside the life
    kNoPeriods           // a method by time with no month to depreciate while the life lasts
};

struct DepreciationPeriod {
    int firstYear = 0;   // the first month of depreciation: the month after acquisition
    int firstMonth = 1;  // 1-12
    int year = 0;        // the voucher's month
    int month = 1;       // 1-12
    double periods = 0;  // months the voucher covers, or the work done (units of work)
};

struct Depreciation {
    double amount = 0;
    DepreciationRefusal refusal = DepreciationRefusal::kNone;
};

// `life` is years, or the total work over the life under units of work.
Depreciation ComputeDepreciation(double value, double salvage, double life, int method,
                                 const DepreciationPeriod& period);

// The message for a refusal, naming the card's code; "" for none.
const char* DepreciationRefusalText(DepreciationRefusal refusal);

}  // namespace assets
