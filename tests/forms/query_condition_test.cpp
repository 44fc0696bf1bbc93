/*
 * Runs tables of account patterns and month periods through a calculator that turns them into SQL
 * conditions, and compares the resulting text literally. One test also puts pattern conditions
 * into a query on a temporary database, so the text is shown to pick the intended rows. The
 * calculator is built anew for every condition, so an error code left by one case cannot reach the
 * next. The last test covers two free functions that rewrite a name in place and report through
 * their return value.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/temp_folder.h"
#include "forms/acc_calc.h"
#include "forms/query_condition.h"

namespace {

// Conditions are built without a database; these variables stand for the user's expressions.
struct ConditionCalculator : CCaculateChild {
    ConditionCalculator() {
        // The second field is itself an expression, so text carries its own inner quotes: #km
        // yields 1001;1002, while #quote yields the text #name, which is then looked up in turn.
        // #bad divides by zero to provoke a failure during evaluation.
        m_VarTable.m_vars = {
            {"#km", "\"1001;1002\"", 5, ""},
            {"#quote", "\"#name\"", 5, ""},  // a list naming the variable
                                             // below
            {"#name", "\"O'Neil#[\"", 5, ""},
            {"#m", "\"3:1\"", 5, ""},
            {"#bad", "1/0", 100, ""},
        };
    }
};

}  // namespace

TEST(QueryCondition, PatternConditions) {
    struct Case {
        const char* name;
        const char* pattern;
        const char* suffix;
        const char* expected;  // "" when the pattern fails
    };
    // With the suffix "-" the upper bound is the code plus ".", the character right after "-":
    // 1001-01 sorts below '1001.' and is taken, 10011 sorts above it and is not. Without a suffix
    // the last character is raised instead, 1001 to 1002, so 10011 is taken as well.
    const Case cases[] = {
        {"codes and their sub-accounts", "1001;1002", "-",
         "((KNO>='1001' And KNO<'1001.' And (KNO='1001' Or KNO>='1001-')) OR "
         "(KNO>='1002' And KNO<'1002.' And (KNO='1002' Or KNO>='1002-')))"},
        {"a wildcard tests the trimmed code", "10*", "-", "(Rtrim(KNO) Like '10*' Or KNO Like '10*-*')"},
        {"no suffix: codes beginning with it", "1001", "", "((KNO>='1001' And KNO<'1002'))"},
        {"an expression giving a list", "#km", "",
         "((KNO>='1001' And KNO<'1002') OR (KNO>='1002' And KNO<'1003'))"},
        {"quotes doubled, # and [ literal", "#quote", "-",
         "((KNO>='O''Neil#[' And KNO<'O''Neil#[.' And (KNO='O''Neil#[' Or KNO>='O''Neil#[-')))"},
        {"an expression that fails", "#bad", "-", ""},
        {"an undefined variable", "1001;#nosuch", "-", ""},
    };
    for (const auto& c : cases) {
        ConditionCalculator calc;
        std::string condition;
        const bool ok = calc.AddPatternCondition(c.pattern, condition, "KNO", c.suffix);
        EXPECT_EQ(ok, *c.expected != '\0') << c.name;
        // The text is compared only after success; what a failed call leaves in it is not part of
        // the contract tested here.
        if (ok) {
            EXPECT_EQ(condition, c.expected) << c.name;
        }
    }
}

TEST(QueryCondition, PatternConditionsSelectTheRightRows) {
    test::TempFolder dir;
    platform::Database db(dir.file("k.yqd"), platform::Database::OpenMode::Create);
    db.execute("CREATE TABLE KM(KNO TEXT)", platform::dbFailOnError);
    // 10011 begins with 1001 without being its sub-account, 1002-01-02 lies two levels down, and
    // O'Neil#[ breaks the statement or the match if its characters are not escaped.
    for (const char* code : {"1001", "1001-01", "10011", "1002", "1002-01-02", "1003", "O'Neil#["})
        db.execute("INSERT INTO KM VALUES(?)", std::vector<std::string>{code});
    const auto select = [&](const char* pattern, const char* suffix) {
        ConditionCalculator calc;
        std::string condition;
        EXPECT_TRUE(calc.AddPatternCondition(pattern, condition, "KNO", suffix)) << pattern;
        std::string codes;
        platform::Statement rows(db, "SELECT KNO FROM KM WHERE " + condition + " ORDER BY KNO");
        while (rows.step())
            codes += rows.text(0) + " ";
        return codes;
    };
    EXPECT_EQ(select("1001;1002", "-"), "1001 1001-01 1002 1002-01-02 ");
    // The ? stands for exactly one character, so 10011 stays out, while 1001-01 and 1002-01-02
    // come in through the second half of the condition, the pattern followed by the suffix.
    EXPECT_EQ(select("100?", "-"), "1001 1001-01 1002 1002-01-02 1003 ");
    EXPECT_EQ(select("1001", ""), "1001 1001-01 10011 ");
    EXPECT_EQ(select("#quote", "-"), "O'Neil#[ ");
}

TEST(QueryCondition, MonthConditions) {
    struct Case {
        const char* name;
        const char* period;
        int mode;
        const char* voucher;
        const char* expected;  // the condition, or "error <code>"
    };
    // Months are padded to two digits because they are compared as text: '05' sorts before '12', a
    // bare 5 would not. Mode 0 takes the period itself, 1 what lies before the month, 2 everything
    // up to it. A voucher column narrows mode 0 to rows with a voucher, adds the month's
    // voucherless rows in mode 1 and changes nothing in mode 2.
    const Case cases[] = {
        {"one month", "3", 0, "", "(MON='03')"},
        {"a reversed range", "3:1", 0, "", "((MON>='01' AND MON<='03'))"},
        {"a range from a variable", "#m", 0, "", "((MON>='01' AND MON<='03'))"},
        {"a month and a range, movements only", "2;4:5", 0, "CER",
         "((MON='02' OR (MON>='04' AND MON<='05')) AND CER<>'')"},
        {"before a month, with its opening rows", "5", 1, "CER", "(MON<'05' OR (MON='05' AND CER=''))"},
        {"up to a month", "12", 2, "CER", "(MON<='12')"},
        {"a range of one month where one is required", "5:5", 1, "", "(MON<'05')"},
        {"a list where one period is required", "1;2", 1, "", "error -209"},
        {"a range where one month is required", "1:3", 2, "", "error -208"},
        {"colon first", ":3", 0, "", "error -207"},
        {"colon last", "3:", 0, "", "error -207"},
        {"not a month", "1:3:5", 0, "", "error -207"},
        {"nothing", "", 0, "", "error -207"},
        {"an expression that fails", "#bad", 0, "", "error -2"},
    };
    for (const auto& c : cases) {
        ConditionCalculator calc;
        std::string condition;
        const bool ok = calc.BuildCondition(c.period, condition, c.mode, "MON", c.voucher);
        // Folding the error code into the compared string lets one column of the table hold both
        // outcomes.
        EXPECT_EQ(ok ? condition : "error " + std::to_string(calc.m_nError), c.expected) << c.name;
    }
}

TEST(QueryCondition, FetchFunctionNames) {
    struct Case {
        const char* name;
        const char* normalized;  // "" for an invalid name
        int amounts;
    };
    // Letters may come in any order and case, and missing ones are filled in: dy becomes ydm, f
    // becomes fj. The number is the return value, with -1 for a name that is refused.
    const Case cases[] = {
        {"Yc", "yjc", 0}, {"dy", "ydm", 1}, {"f", "fj", 1},  {"N", "nj", 0},  {"dfx", "fd", 1},
        {"jf", "fj", 1},  {"fx", "", -1},   {"y", "yjm", 1}, {"T", "tjm", 0}, {"mjy", "yjm", 1},
        {"ycz", "", -1},  {"yz", "", -1},   {"x", "", -1},   {"", "", -1},    {"tdcx", "tdc", 1},
    };
    for (const auto& c : cases) {
        std::string name = c.name;
        EXPECT_EQ(NormalizeFetchName(name), c.amounts) << c.name;
        // A refused name must come back exactly as it was passed, not half rewritten.
        EXPECT_EQ(name, c.amounts < 0 ? std::string(c.name) : std::string(c.normalized)) << c.name;
    }

    struct Split {
        const char* name;
        bool ok;
        const char* rest;
        const char* digits;
    };
    // Digits are split off only from the end. In yjm1a a letter follows the digit, so the call
    // fails, the name stays whole and the digits stay empty.
    for (const auto& c : {Split{"yjm12", true, "yjm", "12"}, Split{"fj", true, "fj", ""},
                          Split{"yjm1a", false, "yjm1a", ""}}) {
        std::string name = c.name;
        std::string digits;
        EXPECT_EQ(SplitFlagDigits(name, digits), c.ok) << c.name;
        EXPECT_EQ(name, c.rest) << c.name;
        EXPECT_EQ(digits, c.digits) << c.name;
    }
}
