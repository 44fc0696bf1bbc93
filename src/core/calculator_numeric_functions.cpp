// The numeric functions of the calculator's library: one number in, "%lf" text out.
#include <array>
#include <cmath>

#include "core/calculator.h"
#include "core/calculator_builtins.h"

namespace calc {

namespace {

enum class Domain { Any, NotNegative };

struct NumericEntry {
    std::string_view name;
    double (*apply)(double);
    Domain domain;
};

double sign(double x) {
    return x > kTolerance ? 1.0 : (x < -kTolerance ? -1.0 : 0.0);
}

constexpr std::array<NumericEntry, 15> kNumeric{{
    {"abs", [](double x) { return std::fabs(x); }, Domain::Any},
    {"absz", [](double x) { return (x + std::fabs(x)) / 2; }, Domain::Any},
    {"absf", [](double x) { return (std::fabs(x) - x) / 2; }, Domain::Any},
    {"sign", sign, Domain::Any},
    {"sqrt", [](double x) { return std::sqrt(x); }, Domain::NotNegative},
    {"exp", [](double x) { return std::exp(x); }, Domain::Any},
    {"ln", [](double x) { return std::log(x); }, Domain::NotNegative},
    {"log", [](double x) { return std::log10(x); }, Domain::NotNegative},
    {"sin", [](double x) { return std::sin(x); }, Domain::Any},
    {"cos", [](double x) { return std::cos(x); }, Domain::Any},
    {"tg", [](double x) { return std::tan(x); }, Domain::Any},
    {"ctg", [](double x) { return 1 / std::tan(x); }, Domain::Any},
    {"arcsin", [](double x) { return std::asin(x); }, Domain::Any},
    {"arccos", [](double x) { return std::acos(x); }, Domain::Any},
    {"arctg", [](double x) { return std::atan(x); }, Domain::Any},
}};

// Values down to -1e-6 still pass as zero for sqrt, ln and log; below that is outside the domain.
constexpr double kDomainTolerance = 1e-6;

}  // namespace

bool NumericFunction(CCaculate& calc, std::string_view name, std::string_view args, Value& out) {
    const NumericEntry* entry = nullptr;
    for (const auto& e : kNumeric)
        if (e.name == name) entry = &e;
    double x = 0;
    if (!entry || !calc.CheckArgCount(args, 1) || !calc.EvaluateNumberArgument(args, x)) return false;
    if (entry->domain == Domain::NotNegative) {
        if (x < -kDomainTolerance) return calc.Fail(-15);
        if (x < 0) x = 0;  // sqrt(-0.0000001) is 0, not NaN
    }
    const double result = entry->apply(x);
    // ln 0, ctg 0, arcsin 2 and the like have no finite value: a domain error, never "inf" or "nan".
    if (!std::isfinite(result)) return calc.Fail(-15);
    out = {FixedSixText(result), kNumber};
    return true;
}

}  // namespace calc
