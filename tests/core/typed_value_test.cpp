/*
 * Runs CheckTypedValue over tables of typed text, value spec and two size limits, one table per
 * family of specs. Most rows test a text on its own through ExpectChecks; the last test puts the
 * text into an existing value first, as an edit field does at the caret. Text that is not finished
 * yet but can still become valid, such as a lone minus sign, is part of what must be accepted.
 */
#include <gtest/gtest.h>

#include "core/typed_value.h"

namespace {

// What the two numbers limit depends on the spec: digits before and after the point for NUMBER,
// the date parts for TIMESTRING, separators and length for CLASSNOSTRING, and bytes for the string
// specs, which use the first one only.
struct Case {
    const char* text;
    const char* spec;
    int first, second;
    bool accepted;
};

// The base is empty and the position 0, so the text is judged alone. EXPECT_EQ lets the loop go on
// after a failing row, and the message names that row.
void ExpectChecks(const std::vector<Case>& cases) {
    for (const auto& c : cases)
        EXPECT_EQ(CheckTypedValue(c.text, "", 0, c.spec, c.first, c.second), c.accepted)
            << "\"" << c.text << "\" as " << c.spec << " (" << c.first << ", " << c.second << ")";
}

}  // namespace

// A lone "-" passes only where a negative number may follow: refused for 0 to 100, accepted for
// -100 to 0. With limits 3 and 2, "123.45" fits, "1234" has a digit too many before the point and
// "1.234" one too many after it.
TEST(CheckTypedValue, Numbers) {
    ExpectChecks({
        {"-", "NUMBER 0 100", 0, 0, false},
        {"150", "NUMBER 0 100", 0, 0, false},
        {"5", "NUMBER 0 100", 0, 0, true},
        {"-", "NUMBER -100 0", 0, 0, true},
        {"-5", "NUMBER -100 0", 0, 0, true},
        {"5", "NUMBER -100 0", 0, 0, true},
        {"-500", "NUMBER -100 0", 0, 0, false},
        {"-5", "NUMBER - +", 0, 0, true},
        {"-5", "NUMBER", 0, 0, true},
        {"12a", "NUMBER", 0, 0, false},
        {"123.45", "NUMBER", 3, 2, true},
        {"1234", "NUMBER", 3, 2, false},
        {"1.234", "NUMBER", 3, 2, false},
        {"5", "NUMBER - -1", 0, 0, false},
        {"-5", "NUMBER - -1", 0, 0, true},
        {"7", "  NUMBER  0  1 0", 0, 0, true},
        {"11", "NUMBER 0 1 0", 0, 0, false},  // blanks inside the high bound are dropped: 10
    });
}

// The digits of the first number switch on year, month and day: 111 wants yyyymmdd, 110 yyyymm,
// and 11 mmdd. The length must match exactly, so "2007" and "200701011" both fail under 111.
TEST(CheckTypedValue, Dates) {
    ExpectChecks({
        {"20070229", "TIMESTRING", 111, 0, false},  // 2007 is no leap year
        {"20080229", "TIMESTRING", 111, 0, true},
        {"19891231", "TIMESTRING", 111, 0, false},
        {"20071301", "TIMESTRING", 111, 0, false},
        {"2007", "TIMESTRING", 111, 0, false},
        {"200704", "TIMESTRING", 110, 0, true},
        {"200700", "TIMESTRING", 110, 0, false},
        {"0431", "TIMESTRING", 11, 0, false},
        {"0229", "TIMESTRING", 11, 0, true},  // without a year, February has its leap day
        {"200701011", "TIMESTRING", 111, 0, false},
        {"2007011.", "TIMESTRING", 111, 0, false},  // a point never goes into a date
    });
}

// The first number is the most separators allowed, -1 for no limit: with 2, "12-3-4" passes and
// "12-3-4-5" fails. A character after the keyword replaces "-" as the separator.
TEST(CheckTypedValue, ClassCodes) {
    ExpectChecks({
        {"1-02", "CLASSNOSTRING", 2, 0, false},
        {"1--2", "CLASSNOSTRING", 2, 0, false},
        {"-12", "CLASSNOSTRING", 2, 0, false},
        {"12-3-4", "CLASSNOSTRING", 2, 0, true},
        {"12-3-4-5", "CLASSNOSTRING", 2, 0, false},
        {"12-", "CLASSNOSTRING", 2, 0, true},
        {"12-3", "CLASSNOSTRING", 0, 0, false},
        {"12-3-4-5", "CLASSNOSTRING", -1, 0, true},
        {"12.3", "CLASSNOSTRING .", -1, 0, true},
        {"12-3", "CLASSNOSTRING .", -1, 0, false},
        {"1234567", "CLASSNOSTRING", -1, 6, false},
        {"1a", "CLASSNOSTRING", -1, 0, false},
    });
    EXPECT_TRUE(IsValidClassCode("", 0, '-'));
    EXPECT_FALSE(IsValidClassCode("1-0", -1, '-'));
    EXPECT_TRUE(IsValidClassCode("01-10", -1, '-'));  // only levels after the first may not begin with 0
}

// Length is counted in GBK bytes, 0 meaning no limit: the four Chinese characters take 8 bytes and
// fail a limit of 7. Empty text passes under each spec tried here.
TEST(CheckTypedValue, StringsAndCharacterClasses) {
    ExpectChecks({
        {"123", "STRING DIGIT", 0, 0, true},
        {"12a", "STRING DIGIT", 0, 0, false},
        {"O'Neil", "MDBSTRING", 0, 0, false},
        {"a|b", "MDBSTRING", 0, 0, false},
        {"会计科目", "MDBSTRING", 0, 0, true},
        {"会计科目", "MDBSTRING", 7, 0, false},
        {"会计科目", "STRING 0123456789", 0, 0, false},
        {"1-2;*", "STRING 0123456789-;*?", 0, 0, true},
        {"abc", "STRING", 0, 0, false},
        {"abc", "STRING CHAR", 3, 0, true},
        {"abcd", "STRING CHAR", 3, 0, false},
        {"a1", "STRING CHAR_DIGIT", 0, 0, true},
        {"A b", "STRING NOT SPACE", 0, 0, false},
        {"anything", "MDBSTRING 0123456789-", 0, 0, true},
        {"x", "PERCENT", 0, 0, true},
        {"", "STRING DIGIT", 0, 0, true},
        {"", "NUMBER 0 100", 0, 0, true},
        {"", "TIMESTRING", 111, 0, true},
    });
    // The result has three values: 1 when all characters belong to the class, 0 for a mixture, -1
    // when none does. Empty text counts as 1.
    EXPECT_EQ(TextInCharClass("DIGIT.", "12"), 1);  // text after a keyword is ignored
    EXPECT_EQ(TextInCharClass("DIGIT", "1a"), 0);
    EXPECT_EQ(TextInCharClass("DIGIT", "ab"), -1);
    EXPECT_EQ(TextInCharClass("UPPERCHAR", ""), 1);
    EXPECT_TRUE(IsCharOfClass("LOWERCHAR", 'q'));
    EXPECT_FALSE(IsCharOfClass("ASCII", '\xE4'));
    EXPECT_TRUE(IsCharOfClass("NOT", '\xE4'));
}

// The second argument is the value already there and the third the byte offset at which the text
// goes in.
TEST(CheckTypedValue, TextIsPutIntoTheBase) {
    EXPECT_TRUE(CheckTypedValue("5", "1", 1, "NUMBER 0 100", 0, 0));       // 15
    EXPECT_FALSE(CheckTypedValue("5", "10", 2, "NUMBER 0 100", 0, 0));     // 105
    EXPECT_FALSE(CheckTypedValue("0", "1-2", 2, "CLASSNOSTRING", -1, 0));  // 1-02
    EXPECT_FALSE(CheckTypedValue("-", "12", 0, "CLASSNOSTRING", -1, 0));   // -12
    EXPECT_TRUE(CheckTypedValue("-", "12", 2, "CLASSNOSTRING", -1, 0));    // 12-, tested as 12-1
    EXPECT_TRUE(CheckTypedValue("a", "记账", 4, "STRING NOT", 5, 0));      // 记账a: 5 GBK bytes
    EXPECT_FALSE(CheckTypedValue("a", "记账", 4, "STRING NOT", 4, 0));
    EXPECT_TRUE(
        CheckTypedValue("1", "记账", 2, "STRING DIGIT", 0, 0));  // only the typed text meets the class
}
