#include <gtest/gtest.h>

#include "core/chinese_numerals.h"

TEST(ChineseNumerals, DigitByDigit) {
    EXPECT_EQ(ChineseNumerals(2007), "二○○七");
    EXPECT_EQ(ChineseNumerals(0), "○");
    EXPECT_EQ(ChineseNumerals(-12), "-一二");
}

TEST(AmountInCapitals, SpellsAmounts) {
    struct Case {
        double amount;
        const char* text;
    } cases[] = {
        {1005, "壹仟零伍元整"},
        {10.5, "壹拾元零伍角整"},
        {0.5, "伍角整"},
        {0.05, "伍分"},
        {1.05, "壹元零伍分"},
        {20000, "贰万元整"},
        {105000, "壹拾万零伍仟元整"},
        {100000000, "壹亿元整"},
        {100000001, "壹亿零壹元整"},
        {10010000, "壹仟零壹万元整"},
        {-5, "负伍元整"},
        {0.004, ""},
        {2.675, "贰元陆角捌分"},
        {999999999999.99, "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AmountInCapitals(c.amount), c.text) << c.amount;
}

// A small negative amount that rounds to one fen is still negative.
TEST(AmountInCapitals, KeepsTheSignOfSmallNegativeAmounts) {
    EXPECT_EQ(AmountInCapitals(-0.006), "负壹分");
    EXPECT_EQ(AmountInCapitals(-0.004), "");
}

// From 10^12 on the digits used to be dropped, spelling a smaller amount; they go into the 万亿
// group now, and what is beyond it is refused instead of misspelt.
TEST(AmountInCapitals, TrillionsAreSpelledOrRefusedNeverDropped) {
    struct Case {
        double amount;
        const char* text;
    } cases[] = {
        {1e12, "壹万亿元整"},
        {1000100000000, "壹万零壹亿元整"},
        {1000000010000, "壹万亿零壹万元整"},
        {1000000000001, "壹万亿零壹元整"},
        {123450000000000, "壹佰贰拾叁万肆仟伍佰亿元整"},
        {1e15, "壹仟万亿元整"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AmountInCapitals(c.amount), c.text) << c.amount;
    EXPECT_EQ(AmountInCapitals(1e16), kAmountTooLargeForCapitals);
    EXPECT_EQ(AmountInCapitals(-2e17), kAmountTooLargeForCapitals);
}

TEST(AmountInCapitals, DigitWithUnit) {
    EXPECT_EQ(CapitalDigitWithUnit(3, -2), "叁分");
    EXPECT_EQ(CapitalDigitWithUnit(7, 5), "柒拾");
    EXPECT_EQ(CapitalDigitWithUnit(0, 8), "亿");
    EXPECT_EQ(CapitalDigitWithUnit(0, 3), "");
    EXPECT_EQ(CapitalDigitWithUnit(1, 16), "");
}
