// Formulas come from users' files: whatever their shape, the calculator answers or fails with a
// code, without exhausting the stack, memory or time.
#include <gtest/gtest.h>

#include <string>

#include "calculator_test_support.h"

using namespace calc_test;

namespace {

std::string repeated(std::string_view part, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += part;
    return out;
}

std::string nested(std::string_view open, std::string_view inner, std::string_view close, int depth) {
    return repeated(open, depth) + std::string(inner) + repeated(close, depth);
}

// caseif(x, t1..tk, r1..rk) with k tiers of 1 each at rate 1: the amount of x over the first
// threshold is x - 0.
std::string longTable(std::string_view name, int tiers) {
    std::string formula = std::string(name) + "(" + std::to_string(tiers / 2);
    for (int i = 0; i < tiers; ++i)
        formula += "," + std::to_string(i);
    for (int i = 0; i < tiers; ++i)
        formula += ",1";
    return formula + ")";
}

// The formulas run to megabytes: a test shows the start of its formula only.
struct HostileCase : Case {};
std::ostream& operator<<(std::ostream& os, const HostileCase& c) {
    return os << c.formula.substr(0, 40) << (c.formula.size() > 40 ? "..." : "");
}

struct HostileTest : ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileTest, AnswersOrFailsWithACode) {
    CCaculate calculator;
    calculator.m_bStripComments = true;
    EXPECT_EQ(evaluate(calculator, GetParam().formula), GetParam().expected) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, HostileTest,
    ::testing::Values(
        // nesting deeper than 200 brackets is a bracket error, however the brackets are spelt
        HostileCase{nested("(", "1", ")", 200), number("1")},
        HostileCase{nested("(", "1", ")", 201), error(-1)},
        HostileCase{nested("(", "1", ")", 7000), error(-1)},
        HostileCase{nested("[", "1", "]", 100000), error(-1)},
        HostileCase{nested("abs(", "-1", ")", 199), number("1.000000")},
        HostileCase{nested("abs(", "-1", ")", 4000), error(-1)},
        HostileCase{"\"" + repeated("(", 5000) + "\"", text(repeated("(", 5000))},
        // a long power chain is evaluated without recursion, still from the right
        HostileCase{repeated("1^", 20000) + "1", number("1")},
        HostileCase{"3^2^" + repeated("1^", 20000) + "3", number("9")},
        // widths and counts at the ends of the integer range
        HostileCase{"formatcode(\"\",2147483647)", error(-3)},
        HostileCase{"formatcode(\"a\",-2147483648)", error(-3)},
        HostileCase{"formatcode(\"a\",99999999999999)", error(-3)},
        HostileCase{"formatcode(\"a\",3)", text("00a")}, HostileCase{"str(\"abc\",9999999999)", text("")},
        HostileCase{"str(\"abc\",2147483647)", text("")}, HostileCase{"str(\"abc\",2)", text("c")},
        HostileCase{"str(\"abc\",3)", text("")},
        // thousands of tiers and of literals beside comments
        HostileCase{longTable("caseif", 10000), number("5000.000000")},
        HostileCase{longTable("caseone", 10000), number("1.000000")},
        HostileCase{repeated("\"a\"+", 20000) + "\"b\" // end", text(repeated("a", 20000) + "b")},
        HostileCase{repeated("\"{\"+", 20000) + "\"b\" {note} /* x */", text(repeated("{", 20000) + "b")}));

}  // namespace
