// The depreciation of one asset for one voucher under each method, at the ends of the life and
// across the turn of a life-year.
#include "assets/depreciation.h"

#include <gtest/gtest.h>

#include <string>

namespace assets {
namespace {

// First month of depreciation April 2006 (an asset bought in March); `elapsed` months later.
DepreciationPeriod After(int elapsed, double periods = 1) {
    // Counted from zero so that division and remainder split it: After(59) has index 62, giving
    // 2006 + 62 / 12 = 2011 and 62 % 12 + 1 = 3, March 2011, the sixtieth and last month of a
    // five-year life; After(60) is the first month past it.
    const int index = 3 + elapsed;  // April is month index 3 of 2006
    return {2006, 4, 2006 + index / 12, index % 12 + 1, periods};
}

TEST(Depreciation, EachMethodOverItsLife) {
    // Straight line, year digits and units of work spread `base`, 11400. Declining balance works
    // on V itself and takes S off only when the last two years begin.
    constexpr double V = 12000, S = 600, base = V - S;
    // The share of the book value left after each declining year. After three years 12000 * 0.216
    // = 2592 is left, so the last two years take (2592 - 600) / 24 = 83 a month.
    const double q = 0.6;  // 1 - 2/5
    // For units of work `life` is the total work and the period count is the work done, so 250 of
    // 1000 gives 2850. Elsewhere the count is months, cut at the end of the life: three months
    // from After(58) count as two, 380. A span may also cross life-years: digits from After(10)
    // for three months take two at 5/15 and one at 4/15.
    const struct {
        const char* name;
        int method;
        double value, life;
        DepreciationPeriod period;
        double expected;
    } cases[] = {
        {"no value", kStraightLine, 0, 5, After(0), 0},
        {"tiny value", kSumOfYearsDigits, 5e-7, 5, After(0), 0},
        {"month of acquisition", kStraightLine, V, 5, {2006, 4, 2006, 3, 1}, 0},
        {"first month", kStraightLine, V, 5, After(0), base / 60},
        {"last month", kStraightLine, V, 5, After(59), base / 60},
        {"life over", kStraightLine, V, 5, After(60), 0},
        {"quarter with two months left", kStraightLine, V, 5, After(58, 3), 2 * base / 60},
        {"across the year end", kStraightLine, V, 5, {2006, 11, 2007, 2, 1}, base / 60},
        {"code 4 short life", kShortLifeStraightLine, V, 2, After(5), base / 24},
        {"code 4 life of three", kShortLifeStraightLine, V, 3, After(5), 0},
        {"unknown code", 7, V, 5, After(5), 0},
        {"work equal to life", kUnitsOfWork, V, 1000, After(3, 1000), base},
        {"part of the work", kUnitsOfWork, V, 1000, After(3, 250), base / 4},
        {"work above life", kUnitsOfWork, V, 1000, After(3, 1001), 0},
        {"no work this month", kUnitsOfWork, V, 1000, After(3, 0), 0},
        {"no months once the life is over", kStraightLine, V, 5, After(60, 0), 0},
        {"digits first year", kSumOfYearsDigits, V, 5, After(0), 5.0 / 15 * base / 12},
        {"digits end of first year", kSumOfYearsDigits, V, 5, After(11), 5.0 / 15 * base / 12},
        {"digits second year", kSumOfYearsDigits, V, 5, After(12), 4.0 / 15 * base / 12},
        {"digits quarter across years", kSumOfYearsDigits, V, 5, After(10, 3),
         (2 * 5.0 + 4.0) / 15 * base / 12},
        {"digits past the life", kSumOfYearsDigits, V, 5, After(59, 3), 1.0 / 15 * base / 12},
        {"digits life over", kSumOfYearsDigits, V, 5, After(60), 0},
        {"declining first year", kDoubleDecliningBalance, V, 5, After(0), V * 0.4 / 12},
        {"declining second year", kDoubleDecliningBalance, V, 5, After(12), V * q * 0.4 / 12},
        {"declining last two years", kDoubleDecliningBalance, V, 5, After(36), (V * q * q * q - S) / 24},
        {"declining last month", kDoubleDecliningBalance, V, 5, After(59), (V * q * q * q - S) / 24},
        {"declining into the last two", kDoubleDecliningBalance, V, 5, After(35, 2),
         (V * q * q * q - S) / 24 + V * 0.4 / 12 * q * q},
        {"declining life over", kDoubleDecliningBalance, V, 5, After(60), 0},
        {"declining life of two", kDoubleDecliningBalance, V, 2, After(3), (V - S) / 24},
    };
    for (const auto& c : cases) {
        const Depreciation d = ComputeDepreciation(c.value, S, c.life, c.method, c.period);
        EXPECT_NEAR(d.amount, c.expected, 1e-9) << c.name;
        // A zero amount is still a valid answer here. The row with no months after the life is
        // over must stay kNone, so the end of the life has to be judged before the month count,
        // which would otherwise refuse it.
        EXPECT_EQ(d.refusal, DepreciationRefusal::kNone) << c.name;
    }
}

// Settings for which the formulas would divide by zero or raise to negative powers, or a method by
// time left without a month to depreciate.
TEST(Depreciation, MeaninglessSettingsAreRefused) {
    // Units of work is refused for its missing total whether or not work was done. Declining
    // balance is refused at 1.5 years, while the test above accepts exactly 2.
    const struct {
        const char* name;
        int method;
        double life, periods;
        DepreciationRefusal refusal;
    } cases[] = {
        {"no work, no life", kUnitsOfWork, 0, 0, DepreciationRefusal::kNoTotalWork},
        {"work, no life", kUnitsOfWork, 0, 10, DepreciationRefusal::kNoTotalWork},
        {"declining over one year", kDoubleDecliningBalance, 1, 1, DepreciationRefusal::kLifeUnderTwoYears},
        {"declining over 1.5 years", kDoubleDecliningBalance, 1.5, 1,
         DepreciationRefusal::kLifeUnderTwoYears},
        {"straight line, no months", kStraightLine, 5, 0, DepreciationRefusal::kNoPeriods},
        {"code 4, no months", kShortLifeStraightLine, 2, 0, DepreciationRefusal::kNoPeriods},
        {"digits, months below zero", kSumOfYearsDigits, 5, -1, DepreciationRefusal::kNoPeriods},
        {"declining, no months", kDoubleDecliningBalance, 5, 0, DepreciationRefusal::kNoPeriods},
    };
    for (const auto& c : cases) {
        // Two months in lies inside even the one-year life, so no time-based row can get its zero
        // from an expired life instead of a refusal.
        const Depreciation d = ComputeDepreciation(1000, 0, c.life, c.method, After(2, c.periods));
        EXPECT_EQ(d.refusal, c.refusal) << c.name;
        EXPECT_EQ(d.amount, 0) << c.name;
        EXPECT_FALSE(std::string(DepreciationRefusalText(d.refusal)).empty()) << c.name;
    }
}

}  // namespace
}  // namespace assets
