/*
 * Computes what one card depreciates for one voucher, without touching the database.
 * ComputeDepreciation first settles the cases that need no formula, then hands the helper of the
 * card's method the elapsed months, counted from the first depreciated month to the voucher's
 * month. The helpers count on elapsed being 0 or more, which an early return secures. A refusal
 * travels back in the result beside a zero amount, and DepreciationRefusalText supplies the text
 * for it.
 */
#include "assets/depreciation.h"

#include <algorithm>
#include <cmath>

namespace assets {
namespace {

// Half up: add one half and truncate toward zero.
double RoundHalfUp(double x) {
    return std::trunc(x + 0.5);
}

double StraightLine(double base, double months, double elapsed, double lifeMonths) {
    if (elapsed + 1 > lifeMonths) return 0;
    // With a life of 60 months, 58 elapsed and 3 asked for, only 2 are charged; a base of 12000
    // then gives 400.
    if (elapsed + months > lifeMonths) months = lifeMonths - elapsed;
    return base * months / lifeMonths;
}

double UnitsOfWork(double base, double work, double totalWork) {
    if (work > totalWork) return 0;
    return base * work / totalWork;
}

// Life-year i (from 1) takes L - i + 1 parts of L(L+1)/2, spread evenly over its twelve months.
double SumOfYearsDigits(double base, double life, double months, double elapsed) {
    const double lifeMonths = 12 * life;
    // This is twice the number of monthly parts, hence the factor 2 below. With base 18000, 5
    // years, 10 months elapsed and 3 to charge, 2 months at digit 5 and 1 at digit 4 make 14
    // parts: 2 * 18000 * 14 / 360 = 1400.
    const double parts = 12 * life * (life + 1);
    if (elapsed + 1 > lifeMonths) return 0;
    if (elapsed + months > lifeMonths) return 2 * base * (lifeMonths - elapsed) / parts;
    const double digit = RoundHalfUp(life - std::floor(elapsed / 12));
    const double leftInYear = 12 - std::fmod(elapsed, 12);
    const double inThisYear = std::min(leftInYear, RoundHalfUp(months));
    const double inNextYear = months - inThisYear;
    return 2 * base * (digit * inThisYear + (digit - 1) * inNextYear) / parts;
}

// Rate 2/L a year on the book value at the start of each life-year; the last 24 months spread the
// book value left, less the salvage, evenly.
double DoubleDecliningBalance(double value, double salvage, double life, double months, double elapsed) {
    if (elapsed + 1 > 12 * life) return 0;
    const double rate = 2 / life;
    const double keep = 1 - rate;
    double amount = 0;
    const double lastTwoYears = 12 * (life - 2);
    if (elapsed + months > lastTwoYears) {
        // With a life of 5 years, 35 months elapsed and 3 to charge, 2 lie past month 36 and take
        // the even spread, and the one left takes the declining rate below. A value of 10000 with
        // salvage 160 gives 166.67 + 120.
        const double inLastTwo = std::min(RoundHalfUp(elapsed + months - lastTwoYears), months);
        amount = (value * std::pow(keep, life - 2) - salvage) * inLastTwo / 24;
        months -= inLastTwo;
    }
    const double lifeYear = std::floor(elapsed / 12);
    const double leftInYear = 12 - std::fmod(elapsed, 12);
    const double inThisYear = std::min(leftInYear, RoundHalfUp(months));
    const double inNextYear = months - inThisYear;
    return amount + value * rate / 12 *
                        (inThisYear * std::pow(keep, lifeYear) + inNextYear * std::pow(keep, lifeYear + 1));
}

}  // namespace

Depreciation ComputeDepreciation(double value, double salvage, double life, int method,
                                 const DepreciationPeriod& period) {
    Depreciation result;
    if (value < 1e-6) return result;
    const double elapsed = 12.0 * (period.year - period.firstYear) - period.firstMonth + period.month;
    // A voucher before the first month of depreciation gets zero. This comes ahead of the
    // refusals, so a card's settings are not judged until that month is reached.
    if (elapsed + 1 <= 0) return result;
    if (method == kShortLifeStraightLine) {
        if (life >= 3.0) return result;
        method = kStraightLine;
    }
    const double base = value - salvage;
    // A method by time depreciates the months the card names: none while the life lasts is a card
    // left unfinished, not a month without depreciation.
    const bool noMonths = period.periods <= 0 && elapsed + 1 <= 12 * life;
    const auto refuse = [&result](DepreciationRefusal refusal) {
        result.refusal = refusal;
        return result;
    };
    switch (method) {
        case kStraightLine:
            if (noMonths) return refuse(DepreciationRefusal::kNoPeriods);
            result.amount = StraightLine(base, period.periods, elapsed, 12 * life);
            break;
        case kUnitsOfWork:
            // Here life holds the total work, by which UnitsOfWork divides.
            if (life <= 0) return refuse(DepreciationRefusal::kNoTotalWork);
            result.amount = UnitsOfWork(base, period.periods, life);
            break;
        case kSumOfYearsDigits:
            if (noMonths) return refuse(DepreciationRefusal::kNoPeriods);
            result.amount = SumOfYearsDigits(base, life, period.periods, elapsed);
            break;
        case kDoubleDecliningBalance:
            if (life < 2) return refuse(DepreciationRefusal::kLifeUnderTwoYears);
            if (noMonths) return refuse(DepreciationRefusal::kNoPeriods);
            result.amount = DoubleDecliningBalance(value, salvage, life, period.periods, elapsed);
            break;
        // An unknown method code gives a zero amount without a refusal, so the card simply gets no
        // lines.
        default:
            break;
    }
    return result;
}

// Each refusal text is a printf format whose single %s takes the card's code;
// BuildDepreciationLines fills it in through WithCode.
const char* DepreciationRefusalText(DepreciationRefusal refusal) {
    switch (refusal) {
        case DepreciationRefusal::kNoTotalWork:
            return "固定资产(%s)采用工作量法，总工作量必须大于0！";
        case DepreciationRefusal::kLifeUnderTwoYears:
            return "固定资产(%s)采用双倍余额递减法，使用年限不能少于2年！";
        case DepreciationRefusal::kNoPeriods:
            return "固定资产(%s)的折旧计提期（卡片上的“折旧计提期或当期工作量”）必须大于0！";
        case DepreciationRefusal::kNone:
            break;
    }
    return "";
}

}  // namespace assets
