// Functions of the calculator's library on numbers, dates and Chinese writing: round, date, money, num.
#include <algorithm>
#include <climits>
#include <cmath>
#include <ctime>
#include <string>

#include "core/calculator.h"
#include "core/calculator_arguments.h"
#include "core/chinese_numerals.h"
#include "core/number_text.h"

namespace calc {

namespace {

// Beyond this many decimals a double has nothing left to show.
constexpr int kMostDecimals = 20;

int truncated(double x) {
    if (!(x > INT_MIN)) return INT_MIN;
    if (!(x < INT_MAX)) return INT_MAX;
    return static_cast<int>(x);
}

}  // namespace

// round(value, minimum decimals, maximum decimals): half away from zero at the maximum, trailing
// zeros kept down to the minimum, the empty text for zero.
bool Round(CCaculate& calc, std::string_view, std::string_view args, Value& out) {
    if (!calc.CheckArgRange(args, 1, 3)) return false;
    const int count = CountArgs(args);
    double numbers[3] = {0, 0, 0};
    for (int i = 0; i < count; ++i)
        if (!calc.EvaluateNumberArgument(GetArgPosition(args, i).text, numbers[i])) return false;
    if (!std::isfinite(numbers[0])) return calc.Fail(-15);
    const int least = std::clamp(truncated(numbers[1]), 0, kMostDecimals);
    const int most = count == 3 ? std::clamp(truncated(numbers[2]), 0, kMostDecimals) : least;
    std::string text = FormatNumber(numbers[0], 0, least, most);
    std::erase(text, ',');
    out = {std::move(text), kNumber};
    return true;
}

// date() is today as YYYYMMDD text; date(0) the year, date(1) the month, any other number the day.
bool Today(CCaculate& calc, std::string_view, std::string_view args, Value& out) {
    if (!calc.CheckArgRange(args, 0, 1)) return false;
    double part = 0;
    if (CountArgs(args) == 1 && !calc.EvaluateNumberArgument(args, part)) return false;
    // The user's calendar day, not the one at Greenwich.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const int year = local.tm_year + 1900, month = local.tm_mon + 1, day = local.tm_mday;
    if (CountArgs(args) == 0) {
        out = {std::to_string(year * 10000 + month * 100 + day), kText};
        return true;
    }
    const int which = truncated(part);
    out = {std::to_string(which == 0 ? year : (which == 1 ? month : day)), kNumber};
    return true;
}

// money is the amount in capital characters, num the integer part in Chinese numerals.
bool ChineseWriting(CCaculate& calc, std::string_view name, std::string_view args, Value& out) {
    if (!calc.CheckArgCount(args, 1)) return false;
    double x = 0;
    if (!calc.EvaluateNumberArgument(args, x)) return false;
    if (!std::isfinite(x)) return calc.Fail(-15);
    if (name == "money") {
        out = {AmountInCapitals(x), kText};
        return true;
    }
    const double whole = std::trunc(x);
    if (whole < INT_MIN || whole > INT_MAX) return calc.Fail(-15);
    out = {ChineseNumerals(static_cast<int>(whole)), kText};
    return true;
}

}  // namespace calc
