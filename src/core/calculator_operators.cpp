/*
 * Applies one operator to values held as text, overwriting the left operand and answering 0 or a
 * negative code. Two numbers are read as doubles, computed through kNumericOperators and written
 * back by setNumber. Once either side is a text, both become texts and applyText joins or compares
 * them. The operand types pick the table, since "=" or "+" works differently in each.
 */
#include "core/calculator_operators.h"

#include <array>
#include <cmath>

#include "platform/gbk.h"

namespace calc {

namespace {

using NumericOperator = double (*)(double, double);
using TextComparison = bool (*)(int);

double truth(bool b) {
    return b ? 1.0 : 0.0;
}
bool nonZero(double x) {
    // Strict, so a value exactly kTolerance away from zero still counts as zero.
    return std::fabs(x) > kTolerance;
}

struct NumericEntry {
    std::string_view op;
    NumericOperator apply;
};

// Nothing here guards the arithmetic: 1/0 yields an infinity, which setNumber then refuses with
// -15.
constexpr std::array<NumericEntry, 13> kNumericOperators{{
    {"+", [](double a, double b) { return a + b; }},
    {"-", [](double a, double b) { return a - b; }},
    {"*", [](double a, double b) { return a * b; }},
    {"/", [](double a, double b) { return a / b; }},
    {"^", [](double a, double b) { return std::pow(a, b); }},
    {"=", [](double a, double b) { return truth(std::fabs(a - b) < kTolerance); }},
    {"!=", [](double a, double b) { return truth(std::fabs(a - b) > kTolerance); }},
    {">", [](double a, double b) { return truth(a - b > kTolerance); }},
    {"<", [](double a, double b) { return truth(a - b < -kTolerance); }},
    // No tolerance here: 1>=1.00000005 is false while 1=1.00000005 is true.
    {">=", [](double a, double b) { return truth(a - b >= 0); }},
    {"<=", [](double a, double b) { return truth(a - b <= 0); }},
    {"&&", [](double a, double b) { return truth(nonZero(a) && nonZero(b)); }},
    {"||", [](double a, double b) { return truth(nonZero(a) || nonZero(b)); }},
}};

struct TextComparisonEntry {
    std::string_view op;
    TextComparison holds;
};

constexpr std::array<TextComparisonEntry, 6> kTextComparisons{{
    {"=", [](int c) { return c == 0; }},
    {"!=", [](int c) { return c != 0; }},
    {">", [](int c) { return c > 0; }},
    {"<", [](int c) { return c < 0; }},
    {">=", [](int c) { return c >= 0; }},
    {"<=", [](int c) { return c <= 0; }},
}};

// A number taking part in text work is written in canonical form first ("007" is "7", 0 is "").
void makeText(Value& value) {
    value = {TextOf(value), kText};
}

// On -15 the value keeps its former text and type, because it is assigned only after the
// conversion succeeds.
int setNumber(Value& value, double x) {
    auto text = CanonicalNumberText(x);
    if (!text) return -15;
    value = {std::move(*text), kNumber};
    return 0;
}

int applyText(std::string_view op, Value& left, const Value& right) {
    if (op == "+" || op == "-") {
        // Minus joins with a dash: "A" - "B" gives "A-B".
        if (op == "-") left.text += '-';
        left.text += right.text;
        return 0;
    }
    for (const auto& entry : kTextComparisons) {
        if (entry.op == op) {
            // Texts compare as their GBK bytes, as unsigned values, so Chinese texts come in the
            // order users know from every list of the system.
            left = {entry.holds(platform::gbkCompare(left.text, right.text)) ? "1" : "0", kNumber};
            return 0;
        }
    }
    // Reached by operators such as "*" or "&&", which have no text meaning.
    return -14;
}

}  // namespace

int ApplyOperator(std::string_view op, Value& left, const Value& right) {
    if (left.type == kNumber && right.type == kNumber) {
        for (const auto& entry : kNumericOperators)
            if (entry.op == op)
                return setNumber(left, entry.apply(ReadNumber(left.text), ReadNumber(right.text)));
        return -8;
    }
    // The right operand is const, so its canonical form goes into a copy. The left one is
    // converted in place and stays a text even if applyText then answers -14.
    Value rightText = right;
    makeText(left);
    makeText(rightText);
    return applyText(op, left, rightText);
}

int ApplyUnary(std::string_view op, Value& operand) {
    if (operand.type != kNumber) return -14;
    const double x = ReadNumber(operand.text);
    if (op == "-") return setNumber(operand, -x);
    if (op == "!") return setNumber(operand, truth(!nonZero(x)));
    // Any other operator, "+" included, keeps the number but rewrites it in canonical form.
    return setNumber(operand, x);
}

}  // namespace calc
