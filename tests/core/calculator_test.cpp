#include <gtest/gtest.h>

#include "calculator_test_support.h"

using namespace calc_test;

namespace {

struct ExpressionTest : ::testing::TestWithParam<Case> {};

TEST_P(ExpressionTest, Evaluates) {
    CCaculate calculator;
    EXPECT_EQ(evaluate(calculator, GetParam().formula), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Operators, ExpressionTest,
    ::testing::Values(
        // precedence, grouping and brackets
        Case{"1+2*3", number("7")}, Case{"2^3^2", number("512")}, Case{"-2^2", number("4")},
        Case{"2^-1", number("0.5")}, Case{"(1+2]", number("3")}, Case{"[2+1)*2", number("6")},
        Case{"1||0&&0", number("")}, Case{"3>2>1", number("")}, Case{"10-4-3", number("3")},
        // numbers travel as texts kept to six decimals; zero is the empty number
        Case{"1/3*3", number("0.999999")}, Case{"1-1", number("")}, Case{"007", number("007")},
        Case{"007+0", number("7")}, Case{"+007", number("7")}, Case{"2/3", number("0.666667")},
        Case{"", number("")}, Case{"   ", number("")}, Case{"1 2", number("1")},
        // tolerances
        Case{"1=1.00000005", number("1")}, Case{"1>=1.00000005", number("")},
        Case{"5>4.99999995", number("")}, Case{"1!=1.00000005", number("")}, Case{"!0", number("1")},
        Case{"!2", number("")}, Case{"1<=1", number("1")},
        // texts, words and literals that only look like numbers
        Case{"\"ab\"+\"cd\"", text("abcd")}, Case{"\"ab\"-\"cd\"", text("ab-cd")},
        Case{"\"b\">\"a\"", number("1")}, Case{"\"a\"=\"A\"", number("0")}, Case{"\"a\"+0", text("a")},
        // Chinese texts in GBK order: li before zhang, though 李 comes after 张 in Unicode.
        Case{"\"李\"<\"张\"", number("1")}, Case{"\"B\"<\"a\"", number("1")},
        Case{"\"啊\">\"z\"", number("1")}, Case{"0=\"\"", number("1")}, Case{"\"b\"-1", text("b-1")},
        Case{"12ab+1", text("12ab1")}, Case{"abc", text("abc")}, Case{"1.2.3", text("1.2.3")},
        Case{"3e5", text("3e5")}, Case{"abs (1)", text("abs")}, Case{"\"中文\"+1", text("中文1")},
        Case{"1\n+1", text("1\n1")},
        // errors
        Case{"0^0", error(-10)}, Case{"1/0", error(-2)}, Case{"1/0.00000001", error(-2)},
        Case{"1/\"a\"", error(-2)}, Case{"2/\"4\"", error(-14)}, Case{"3)", error(-1)},
        Case{"(1+2", error(-1)}, Case{"(", error(-1)}, Case{"1+*2", error(-8)}, Case{"--2", error(-8)},
        Case{"1&2", error(-9)}, Case{"1|2", error(-9)}, Case{"1==1", error(-8)}, Case{"1<>2", error(-8)},
        Case{"\"a\"*2", error(-14)}, Case{"\"a\"&&\"b\"", error(-14)}, Case{"-\"a\"", error(-14)},
        Case{"\"ab", error(-13)}, Case{"#a.b", error(-4)}, Case{"#x\n", error(-4)}, Case{"#x", error(-6)},
        Case{"abs(1", error(-5)}, Case{"1+2 // note", error(-8)}, Case{"0||1/0", error(-2)},
        // an operator with nothing behind it is an error, not a reuse of an earlier operand
        Case{"1+", error(-8)}, Case{"2*3*", error(-8)}, Case{"1+2>", error(-8)}, Case{"-", error(-8)},
        Case{"2^", error(-8)},
        // results that are no finite number are domain errors, never "inf" or "nan"
        Case{"0^-1", error(-15)}, Case{"(-8)^0.5", error(-15)}, Case{"10^200*10^200", error(-15)}));

struct CommentTest : ::testing::TestWithParam<Case> {};

TEST_P(CommentTest, StripsCommentsAndPrefix) {
    CCaculate calculator;
    calculator.m_bStripComments = true;
    EXPECT_EQ(evaluate(calculator, GetParam().formula), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Comments, CommentTest,
                         ::testing::Values(Case{"1+2 // note", number("3")}, Case{"\"a//b\"", text("a//b")},
                                           Case{"\"a//b\"+\"c\" // x", text("a//bc")},
                                           Case{"1/*two*/+2", number("3")}, Case{"1+2 /* open", number("3")},
                                           Case{"\"/*\"+1", text("/*1")}, Case{"{tax}2*0.17", number("0.34")},
                                           Case{"12:1+1", number("2")}, Case{"  3:5", number("5")},
                                           Case{"123:4", text("123:4")}, Case{"{open", number("")},
                                           Case{"\"a//b", error(-13)}, Case{"\"a/*b", error(-13)}));

TEST(Calculator, NoteAndSelectorPrefix) {
    CCaculate calculator;
    calculator.m_bStripComments = true;
    Outcome o = evaluate(calculator, "{first}1+{税额}1");
    EXPECT_EQ(o, number("2"));
    EXPECT_EQ(calculator.GetNote(), "税额");  // the last brace comment wins
    evaluate(calculator, "12:1+1");
    EXPECT_EQ(calculator.m_nPrefix, 12);
    EXPECT_EQ(calculator.GetNote(), "");

    calculator.m_bSelect = true;
    calculator.m_nSelector = 3;
    EXPECT_EQ(evaluate(calculator, "12:1+1"), number(""));
    EXPECT_EQ(calculator.m_nPrefix, 12);
    EXPECT_EQ(evaluate(calculator, "3:1+1"), number("2"));
    EXPECT_EQ(evaluate(calculator, "1+1"), number(""));  // no prefix is selector 0
    calculator.m_nSelector = 0;
    EXPECT_EQ(evaluate(calculator, "1+1"), number("2"));
}

TEST(Calculator, CalculateNumber) {
    CCaculate calculator;
    double x = 9;
    EXPECT_TRUE(calculator.CalculateNumber("1/4", x));
    EXPECT_DOUBLE_EQ(x, 0.25);
    EXPECT_TRUE(calculator.CalculateNumber("1-1", x));
    EXPECT_DOUBLE_EQ(x, 0);
    x = 9;
    EXPECT_FALSE(calculator.CalculateNumber("\"a\"", x));
    EXPECT_EQ(calculator.m_nError, -14);
    EXPECT_DOUBLE_EQ(x, 0);
}

TEST(Calculator, ErrorMessages) {
    const std::vector<std::pair<int, std::string>> messages = {{-1, "括号出错！"},
                                                               {-2, "除数为零！"},
                                                               {-3, "数字出错！"},
                                                               {-4, "函数名或变量名中有非法字符！"},
                                                               {-5, "函数无右括号！"},
                                                               {-6, "变量名出错！"},
                                                               {-7, "函数名出错！"},
                                                               {-8, "符号出错！"},
                                                               {-9, "运算符号出错！"},
                                                               {-10, "幂运算出错！"},
                                                               {-11, "函数参数数目过少！"},
                                                               {-12, "函数参数数目过多！"},
                                                               {-13, "引号不配对！"},
                                                               {-14, "数据类型不匹配！"},
                                                               {-15, "数学函数的定义域出错！"}};
    CCaculate calculator;
    for (const auto& [code, text] : messages) {
        calculator.m_nError = code;
        int reported = 0, position = -1;
        std::string message;
        EXPECT_TRUE(calculator.GetError(reported, message, position));
        EXPECT_EQ(reported, code);
        EXPECT_EQ(message, text);
    }
    int code = 0, position = 0;
    std::string message = "stale";
    calculator.m_nError = 0;
    calculator.m_strMessage = "外部消息";
    EXPECT_FALSE(calculator.GetError(code, message, position));
    EXPECT_EQ(message, "外部消息");
    calculator.m_nError = 3;
    EXPECT_FALSE(calculator.GetError(code, message, position));
    EXPECT_EQ(message, "");

    // A failed evaluation reports where it stopped; a later success clears the code.
    EXPECT_EQ(evaluate(calculator, "1+2+(3"), error(-1));
    EXPECT_TRUE(calculator.GetError(code, message, position));
    EXPECT_EQ(position, 6);
    EXPECT_EQ(evaluate(calculator, "1"), number("1"));
    EXPECT_EQ(calculator.m_nError, 0);
}

}  // namespace
