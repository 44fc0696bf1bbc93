/*
 * Checks small helpers for dates, text, column letters, colours and wildcards, mostly with tables
 * of inputs and expected results. The cases sit at the borders: empty text, fields past the end,
 * leap centuries, the change from one column letter to two, and numbers that can't be stepped
 * without growing wider. Chinese text appears among them because the helpers must count whole
 * characters and not bytes.
 */
#include <gtest/gtest.h>

#include "core/dates.h"
#include "core/text_basics.h"

TEST(DaysInMonth, LeapYearsAndInvalidMonths) {
    // 1900 is divisible by 100 but not by 400 and so has no leap day; 2000 has one. A month
    // outside 1 to 12 gives -1.
    struct Case {
        int year, month, days;
    } cases[] = {{1900, 2, 28}, {2000, 2, 29},  {2008, 2, 29},  {2007, 2, 28},
                 {2007, 4, 30}, {2007, 12, 31}, {2007, 13, -1}, {2007, 0, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(DaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
}

TEST(TextBasics, TrimAndTestEmptyByMode) {
    struct Case {
        const char* text;
        int mode;
        const char* after;
        bool empty;
    } cases[] = {
        {" \t a b \n", kTrimNone, " \t a b \n", false},
        {" \t a b \n", kTrimLeading, "a b \n", false},
        {" \t a b \n", kTrimTrailing, " \t a b", false},
        {" \t a b \n", kTrimAllBlanks, "\tab\n", false},
        {" \r\n", kTrimLeading, "", true},
        {"", kTrimNone, "", true},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(TrimAndTestEmpty(text, c.mode), c.empty) << c.text;
        EXPECT_EQ(text, c.after) << c.mode;
    }
}

TEST(TextBasics, FieldsRespectQuotes) {
    const std::string quoted = "a,\"b,c\",d";
    EXPECT_EQ(CountFields(quoted, ',', '"'), 3);
    // With 0 as the quote character quotes have no meaning, and the comma between b and c
    // separates too: 4 fields instead of 3.
    EXPECT_EQ(CountFields(quoted, ',', 0), 4);
    // Empty text still counts as one field.
    EXPECT_EQ(CountFields("", ',', '"'), 1);
    EXPECT_EQ(GetField("a,b,c", 0, ',', 0), "a");
    EXPECT_EQ(GetField("a,b,c", 2, ',', 0), "c");
    // A field past the end and an empty field look the same; CountFields tells them apart.
    EXPECT_EQ(GetField("a,b,c", 3, ',', 0), "");
    EXPECT_EQ(GetField("a,,c", 1, ',', 0), "");
    // The quotes stay part of the field.
    EXPECT_EQ(GetField(quoted, 1, ',', '"'), "\"b,c\"");
    EXPECT_EQ(GetField("期间01,20070101,20070131", 1, ',', 0), "20070101");
}

TEST(TextBasics, CharacterSets) {
    EXPECT_EQ(TrimChars("  12\n", " \n\t\r\n"), "12");
    EXPECT_EQ(TrimChars("**记账**", "*"), "记账");
    EXPECT_EQ(TrimChars("***", "*"), "");
    EXPECT_EQ(RemoveChars("1-0 2-0", "- "), "1020");
    EXPECT_EQ(RemoveChars("记-账", "账"), "记-");  // a Chinese character is one member of a set
    EXPECT_EQ(RemoveChars("记 账-", " -"), "记账");
    // Empty text passes this test and IsAllDigits, so a caller that needs a digit must check for
    // emptiness as well.
    EXPECT_TRUE(AllCharsInSet("", "01"));
    EXPECT_TRUE(AllCharsInSet("1001", "01"));
    EXPECT_FALSE(AllCharsInSet("102", "01"));
    EXPECT_FALSE(AllCharsInSet("记", "0123456789"));
    EXPECT_TRUE(IsAllDigits("2005"));
    EXPECT_FALSE(IsAllDigits("20a5"));
    EXPECT_TRUE(IsAllDigits(""));
    EXPECT_EQ(LeftOfLastChar("101-01-02", '-'), "101-01");
    // Without the separator the result is empty, not the whole text.
    EXPECT_EQ(LeftOfLastChar("101", '-'), "");
}

TEST(TextBasics, ColumnLetters) {
    struct Case {
        int index;
        const char* letters;
    } cases[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {27, "AB"}, {701, "ZZ"}, {702, "AAA"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ColumnIndexToLetters(c.index), c.letters);
        EXPECT_EQ(ColumnLettersToIndex(c.letters), c.index);
    }
    // The invalid values mirror each other: -1 gives no letters, and no letters give -1.
    EXPECT_EQ(ColumnIndexToLetters(-1), "");
    EXPECT_EQ(ColumnLettersToIndex(""), -1);
    EXPECT_EQ(ColumnLettersToIndex("a"), 6);  // lower case is not folded: a counts like G
}

TEST(TextBasics, ContrastColours) {
    EXPECT_EQ(GetContrastColor(Rgb(0, 0, 0), false), Rgb(255, 255, 255));
    EXPECT_EQ(GetContrastColor(Rgb(255, 0, 0), false), Rgb(0, 128, 128));
    EXPECT_EQ(GetContrastColor(Rgb(0, 128, 128), false), Rgb(255, 0, 0));
    EXPECT_EQ(GetContrastColor(Rgb(192, 192, 192), false), Rgb(128, 128, 128));
    // With true the colour itself comes back; with false a colour without a listed partner gives
    // the system's window text colour.
    EXPECT_EQ(GetContrastColor(Rgb(1, 2, 3), true), Rgb(1, 2, 3));
    EXPECT_EQ(GetContrastColor(Rgb(1, 2, 3), false), SystemWindowTextColor());
}

TEST(TextBasics, StepTrailingNumberKeepsTheWidth) {
    struct Case {
        const char* text;
        bool up;
        bool stepped;
        // A carry stays within the digits, so 0199 becomes 0200. A99 can't go up without a third
        // digit and A00 can't go down; both are refused and left unchanged.
        const char* after;
    } cases[] = {{"A09", true, true, "A10"},     {"A10", false, true, "A09"}, {"A99", true, false, "A99"},
                 {"A00", false, false, "A00"},   {"ABC", true, false, "ABC"}, {"0199", true, true, "0200"},
                 {"记账5", true, true, "记账6"}, {"", false, false, ""}};
    for (const auto& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(StepTrailingNumber(text, c.up), c.stepped) << c.text;
        EXPECT_EQ(text, c.after);
    }
}

TEST(TextBasics, MatchWildcard) {
    struct Case {
        const char* text;
        const char* pattern;
        bool match;
    } cases[] = {
        {"1001", "10*", true},  {"1001", "1?01", true}, {"2001", "1*", false},
        {"10015", "*01", true}, {"1001", "1001", true}, {"10011", "1001", false},
        {"100", "1?0?", false}, {"记01", "?01", true},  {"现金日记账", "*日记*", true},
        {"", "*", true},        {"", "", true},         {"a", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchWildcard(c.text, c.pattern), c.match) << c.text << " ~ " << c.pattern;
}

TEST(TextBasics, SmallIntegerHelpers) {
    EXPECT_EQ(MinInt(3, -2), -2);
    EXPECT_EQ(MaxInt(3, -2), 3);
    EXPECT_EQ(SignInt(-7), -1);
    EXPECT_EQ(SignInt(0), 0);
}
