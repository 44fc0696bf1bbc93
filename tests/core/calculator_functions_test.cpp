/*
 * Pins the results and error codes of the built-in functions with tables of formulas and expected
 * outcomes. One parameterised test evaluates the table entries, grouped by kind of function; the
 * date function has a separate test because its result depends on the clock and the time zone. The
 * expected texts matter as much as the values: "2.000000" and "2" are different outcomes here.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "calculator_test_support.h"

using namespace calc_test;

namespace {

struct FunctionTest : ::testing::TestWithParam<Case> {};

// A new calculator per case keeps an error or setting of one formula from reaching the next.
TEST_P(FunctionTest, Evaluates) {
    CCaculate calculator;
    EXPECT_EQ(evaluate(calculator, GetParam().formula), GetParam().expected);
}

// Functions such as abs and sqrt answer with six decimals, while arithmetic on the result drops
// them: "cos(0)+1" is "2". Values very close to zero count as zero, so sign(0.00000005) is 0 and
// sqrt(-0.0000001) is no error. The codes differ by cause: -11 for a missing argument, -12 for one
// too many, -14 for text where a number is needed, -15 for a value the function can't take.
INSTANTIATE_TEST_SUITE_P(
    Numeric, FunctionTest,
    ::testing::Values(Case{"abs(-2)", number("2.000000")}, Case{"absz(-3)", number("0.000000")},
                      Case{"absz(3)", number("3.000000")}, Case{"absf(-3)", number("3.000000")},
                      Case{"sign(0.00000005)", number("0.000000")}, Case{"sign(-2)", number("-1.000000")},
                      Case{"sqrt(2.25)", number("1.500000")}, Case{"sqrt(-0.0000001)", number("0.000000")},
                      Case{"ln(exp(1))", number("1.000000")}, Case{"log(1000)", number("3.000000")},
                      Case{"ctg(arctg(1))", number("1.000000")}, Case{"cos(0)+1", number("2")},
                      Case{"sqrt(-1)", error(-15)}, Case{"ln(-0.1)", error(-15)},
                      Case{"abs(1,2)", error(-12)}, Case{"abs()", error(-11)}, Case{"abs(\"x\")", error(-14)},
                      Case{"abs(1/0)", error(-2)},
                      // no "inf" or "nan" ever comes out
                      Case{"ln(0)", error(-15)}, Case{"ctg(0)", error(-15)}, Case{"arcsin(2)", error(-15)},
                      Case{"exp(1000)", error(-15)}));

// iif leaves the branch not chosen unevaluated, so its 1/0 does no harm. caseif adds up tier by
// tier: 3500 over 0, 1000 and 3000 gives 1000*0.05 + 2000*0.1 + 500*0.15 = 325. caseone answers
// with the rate of the tier reached, 0.15. An amount equal to a threshold still belongs to the
// tier below, and one under the first threshold uses the first rate: -100*0.05 = -5.
INSTANTIATE_TEST_SUITE_P(
    Choice, FunctionTest,
    ::testing::Values(Case{"iif(1>0,10,1/0)", number("10")}, Case{"iif(0,1/0,\"no\")", text("no")},
                      Case{"iif(,1,2)", error(-11)}, Case{"iif(0,1, )", error(-11)},
                      Case{"iif(\"a\",1,2)", error(-14)}, Case{"iif(1,2)", error(-11)},
                      Case{"iif(1,iif(0,1,2),3)", number("2")},
                      Case{"caseif(500,0,1000,0.05,0.1)", number("25.000000")},
                      Case{"caseif(3500,0,1000,3000,0.05,0.1,0.15)", number("325.000000")},
                      Case{"caseone(3500,0,1000,3000,0.05,0.1,0.15)", number("0.150000")},
                      Case{"caseone(1000,0,1000,3000,0.05,0.1,0.15)", number("0.050000")},
                      Case{"caseif(-100,0,1000,0.05,0.1)", number("-5.000000")},
                      Case{"caseone(-100,0,1000,0.05,0.1)", number("0.050000")},
                      Case{"caseif()", number("0")}, Case{"caseif(7)", number("7")},
                      Case{"caseif(5,1)", error(-11)}, Case{"caseone(5,\"a\",1)", error(-14)}));

// Positions and widths count a Chinese character as two, and a cut through the middle of one drops
// it: left("中文",3) keeps "中". The start given to str counts from zero, so str(12345,1,2) is "23";
// a length beyond the end is clipped. Number literals reach len in short form, 123.50 as "123.5"
// with 5 characters, yet strrepl sees 1.50 as written. strrepl goes on behind each match, which
// turns "aaa" into "ba".
INSTANTIATE_TEST_SUITE_P(
    Texts, FunctionTest,
    ::testing::Values(
        Case{"strrepl(\"aaa\",\"aa\",\"b\")", text("ba")}, Case{"strrepl(1.50,\".\",\"\")", text("150")},
        Case{"strrepl(\"abc\",\"\",\"x\")", text("abc")}, Case{"strrepl(\"abc\", ,\"x\")", error(-11)},
        // a "]" inside a text argument of a call with round brackets cuts the arguments there
        Case{"strrepl(\"a]b\",\"a\",\"c\")", error(-11)}, Case{"strrepl[\"a]b\",\"a\",\"c\"]", text("c]b")},
        Case{"formatcode(12,5)", text("00012")}, Case{"formatcode(\"\",3)", text("000")},
        Case{"formatcode(,3)", text("000")}, Case{"formatcode(\"中\",4,\"*\")", text("**中")},
        Case{"formatcode(12,5,)", error(-11)}, Case{"formatcode(12, )", error(-11)},
        // refusals carry a code, so there is a message to show
        Case{"formatcode(12,1)", error(-3)}, Case{"formatcode(12,5,\"ab\")", error(-14)},
        Case{"formatcode(12,\"x\")", error(-14)}, Case{"len(123.50)", number("5")},
        Case{"len(007)", number("1")}, Case{"len(0)", number("0")}, Case{"len(\"中文\")", number("4")},
        Case{"val(\"12abc\")", number("12")}, Case{"val(\"abc\")", number("")},
        Case{"val(\" -1.50x\")", number("-1.5")}, Case{"len()", error(-11)}, Case{"str(2007,2)", text("07")},
        Case{"left(12345,2)", text("12")}, Case{"right(12345,2)", text("45")},
        Case{"str(12345,1,2)", text("23")}, Case{"left(12345,-1)", text("")},
        Case{"str(12345,-1)", text("12345")}, Case{"str(123,1,9)", text("23")},
        Case{"str(2007)", text("2007")}, Case{"left(007)", text("7")}, Case{"str(\"中文\",2)", text("文")},
        Case{"left(\"中文\",3)", text("中")}, Case{"right(\"中文\",3)", text("文")},
        Case{"str(\"中文\",1)", text("文")}, Case{"trim(\" a \")", text("a")},
        Case{"triml(\" a \")", text("a ")}, Case{"trimr(\" a \")", text(" a")},
        Case{"left(\"ab\",1,2)", error(-12)}, Case{"left(12,\"x\")", error(-14)},
        Case{"trim(1,2)", error(-12)}, Case{"left(\"ab\",2)+str(12)", text("ab12")}));

// Halves round away from zero in decimal terms: 2.675 becomes 2.68 although its binary value lies
// slightly below. The second argument of round keeps trailing zeros, as in "1.20"; with 0 and 2 as
// second and third, 1.2 stays "1.2". A result of zero is a number with empty text. money(0) is
// empty as well, but num(0) writes "○".
INSTANTIATE_TEST_SUITE_P(
    NumbersAndWriting, FunctionTest,
    ::testing::Values(Case{"round(2.675,2)", number("2.68")}, Case{"round(1.5)", number("2")},
                      Case{"round(-1.5)", number("-2")}, Case{"round(1.2,2)", number("1.20")},
                      Case{"round(1.2,0,2)", number("1.2")}, Case{"round(0.001,2)", number("")},
                      Case{"round(1-1)", number("")}, Case{"round(1234.5678,-1,2.9)", number("1234.57")},
                      Case{"round(\"a\")", error(-14)}, Case{"round(1,2,3,4)", error(-12)},
                      Case{"money(0)", text("")}, Case{"money(-5)", text("负伍元整")},
                      Case{"money(1005)", text("壹仟零伍元整")}, Case{"num(0)", text("○")},
                      Case{"num(-12)", text("-一二")}, Case{"num(2.9)", text("二")},
                      Case{"num(2007)", text("二○○七")}, Case{"money(\"a\")", error(-14)},
                      Case{"num(10^12)", error(-15)}, Case{"date(1,2)", error(-12)},
                      Case{"date(\"a\")", error(-14)}));

// Function names are case-sensitive, so "ABS" is unknown (-7), while "a.b" and "#f" are refused as
// names with a different code (-4).
INSTANTIATE_TEST_SUITE_P(Calls, FunctionTest,
                         ::testing::Values(Case{"nosuch(1)", error(-7)}, Case{"a.b(1)", error(-4)},
                                           Case{"#f(1)", error(-4)}, Case{"ABS(1)", error(-7)},
                                           Case{"abs(iif(1,-2,0))*2", number("4")}));

// The calendar day of the user's time zone. Under UTC+14 and UTC-12 the local dates always differ,
// so a date taken at Greenwich could not match both.
TEST(CalculatorDate, UsesLocalTime) {
    const char* saved = std::getenv("TZ");
    // Copied before the first setenv, which may invalidate the pointer getenv returned.
    const std::string savedTz = saved ? saved : "";
    // POSIX zone strings have the sign reversed: "UTC-14" is fourteen hours ahead of Greenwich,
    // "UTC+12" twelve behind.
    for (const char* zone : {"UTC-14", "UTC+12"}) {
        setenv("TZ", zone, 1);
        // localtime_r need not reread TZ by itself, so the change is applied explicitly.
        tzset();
        CCaculate calculator;
        const Outcome today = evaluate(calculator, "date()");
        const Outcome year = evaluate(calculator, "date(0)");
        const Outcome month = evaluate(calculator, "date(1)");
        const Outcome day = evaluate(calculator, "date(-1)");
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char expected[40];
        std::snprintf(expected, sizeof expected, "%04d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                      local.tm_mday);
        EXPECT_EQ(today, text(expected)) << zone;
        EXPECT_EQ(year, number(std::to_string(local.tm_year + 1900)));
        EXPECT_EQ(month, number(std::to_string(local.tm_mon + 1)));
        EXPECT_EQ(day, number(std::to_string(local.tm_mday)));
        // An argument of 5 gives the day of the month, just as -1 does; 0 and 1 select year and
        // month.
        EXPECT_EQ(evaluate(calculator, "date(5)"), day);
    }
    // An empty TZ is not the same as an unset one, so a variable that was absent is removed again.
    if (saved)
        setenv("TZ", savedTz.c_str(), 1);
    else
        unsetenv("TZ");
    // Later tests in this process get the original zone back.
    tzset();
}

}  // namespace
