// Choice and tiered tables of the calculator's library: iif, caseif, caseone.
#include <cmath>
#include <vector>

#include "core/calculator.h"
#include "core/calculator_arguments.h"
#include "core/calculator_builtins.h"

namespace calc {

namespace {

// caseif: a progressive amount over the tiers; the first threshold is the base, so a value below
// it gives a negative amount.
double progressiveAmount(double x, const std::vector<double>& thresholds, const std::vector<double>& rates) {
    double sum = 0;
    for (std::size_t i = 0; i < thresholds.size(); ++i) {
        const bool beyondNext = i + 1 < thresholds.size() && x > thresholds[i + 1];
        sum += ((beyondNext ? thresholds[i + 1] : x) - thresholds[i]) * rates[i];
        if (!beyondNext) break;
    }
    return sum;
}

// caseone: the rate of the tier x falls in; a value below the first threshold gets the first rate.
double tierRate(double x, const std::vector<double>& thresholds, const std::vector<double>& rates) {
    std::size_t i = 0;
    while (i + 1 < thresholds.size() && x > thresholds[i + 1])
        ++i;
    return rates[i];
}

}  // namespace

// Only the chosen argument is evaluated: iif(1>0,10,1/0) is 10.
bool Iif(CCaculate& calc, std::string_view, std::string_view args, Value& out) {
    if (!calc.CheckArgCount(args, 3)) return false;
    const std::string condition = GetArgPosition(args, 0).text;
    if (IsBlankArgument(condition)) return calc.Fail(-11);
    double test = 0;
    if (!calc.EvaluateNumberArgument(condition, test)) return false;
    const std::string chosen = GetArgPosition(args, std::fabs(test) > kTolerance ? 1 : 2).text;
    if (IsBlankArgument(chosen)) return calc.Fail(-11);
    return calc.EvaluateArgument(chosen, out);
}

// Arguments: the value, then k thresholds, then k rates. The argument text is split once, so a
// table of thousands of tiers costs its length, not its square.
bool TieredTable(CCaculate& calc, std::string_view name, std::string_view args, Value& out) {
    const auto arguments = SplitArguments(args);
    const std::size_t n = arguments.size();
    if (n == 0) {
        out = {"0", kNumber};
        return true;
    }
    if (n % 2 == 0) return calc.Fail(-11);
    Value x;
    if (!calc.EvaluateArgument(arguments[0], x)) return false;
    if (x.type != kNumber) return calc.Fail(-14);
    if (n == 1) {
        out = x;
        return true;
    }
    const std::size_t k = (n - 1) / 2;
    std::vector<double> thresholds(k), rates(k);
    for (std::size_t i = 0; i < k; ++i) {
        if (!calc.EvaluateNumberArgument(arguments[1 + i], thresholds[i])) return false;
    }
    for (std::size_t i = 0; i < k; ++i) {
        if (!calc.EvaluateNumberArgument(arguments[1 + k + i], rates[i])) return false;
    }
    const double value = ReadNumber(x.text);
    const double result =
        name == "caseif" ? progressiveAmount(value, thresholds, rates) : tierRate(value, thresholds, rates);
    if (!std::isfinite(result)) return calc.Fail(-15);
    out = {FixedSixText(result), kNumber};
    return true;
}

}  // namespace calc
