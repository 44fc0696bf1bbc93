/*
 * Checks how numbers become text and text becomes numbers, plus the replacing of substrings.
 * FormatNumber writes for display, with commas and padding; PlainNumber writes the same digits
 * bare, and TextToDouble reads them back, so several tests hold one function against another.
 * Zero, and whatever rounds to zero, is written as empty text or blanks, and a half in the last
 * decimal is expected to round away from zero even where its binary value lies slightly below. The
 * random test compares PlainNumber with a slower reference built on std::to_chars.
 */
#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <random>

#include "common/decimal_comma.h"
#include "core/fixed_text.h"
#include "core/number_text.h"

// The search runs from the left over text not yet used, so "aaa" gives up its first two letters
// and keeps the third. An empty search text changes nothing.
TEST(NumberText, StrReplace) {
    EXPECT_EQ(StrReplace("aaa", "aa", "b"), "ba");
    EXPECT_EQ(StrReplace("abc", "x", "y"), "abc");
    EXPECT_EQ(StrReplace("a\rb\r", "\r", "\n"), "a\nb\n");
    EXPECT_EQ(StrReplace("ab", "b", "bb"), "abb");  // the replacement is not searched again
    EXPECT_EQ(StrReplace("记账凭证", "账", "帐"), "记帐凭证");
    EXPECT_EQ(StrReplace("abc", "", "x"), "abc");
}

// Rounds to the maximum decimals, then drops trailing zeros down to the minimum. A width of 0 sets
// no limit, and a negative one acts like its positive. If the text is too wide the commas go
// first, then stars fill the field: "-1,234.50" has 9 characters, so width 8 gives "-1234.50" and
// width 6 gives "******".
TEST(NumberText, FormatNumber) {
    struct Case {
        double x;
        int width, minimum, maximum;
        const char* text;
    } cases[] = {
        {1234.5, 0, 0, 2, "1,234.5"},
        {1234567.891, 0, 2, 2, "1,234,567.89"},
        {0, 8, 2, 2, "        "},
        {-1234.5, 6, 2, 2, "******"},
        {-1234.5, 8, 2, 2, "-1234.50"},
        {-1234.5, 10, 2, 2, " -1,234.50"},
        {-1234.5, -10, 2, 2, " -1,234.50"},
        {100, 0, 2, 4, "100.00"},
        {0.5, 0, 0, 0, "1"},
        {-0.5, 0, 0, 0, "-1"},
        {-0.004, 0, 2, 2, ""},
        {0.00000005, 0, 0, 6, ""},
        {2.675, 0, 2, 2, "2.68"},
        {1.005, 0, 2, 2, "1.01"},
        {999.999, 8, 2, 2, "1,000.00"},
        {100000, 6, 0, 0, "100000"},
        {12.3, 8, 0, 4, "    12.3"},
        {5, 0, 3, 1, "5.000"},  // a maximum below the minimum is raised to it
        {0.00000015, 0, 0, 7, "0.0000002"},
        {0.0000001, 0, 0, 7, ""},  // rounds to 1e-7, which counts as nought
        {-1e300, 0, 0, 2, ""},     // beyond the room on the stack: written all the same
    };
    for (const auto& c : cases) {
        // This value marks a row whose expected text is not in the table: 1e300 has some 300
        // digits, so they come from FixedText, and the commas are removed before comparing.
        if (c.x == -1e300) {
            EXPECT_EQ(StrReplace(FormatNumber(c.x, 0, 0, 2), ",", ""), "-" + FixedText(1e300, 0));
            continue;
        }
        EXPECT_EQ(FormatNumber(c.x, c.width, c.minimum, c.maximum), c.text)
            << c.x << " " << c.width << " " << c.minimum << " " << c.maximum;
    }
    EXPECT_EQ(FormatInt(-12345, 0, 0, 0), "-12,345");
}

// Plain numbers are the formatted ones without commas; a text already written that way is known
// without being read and written again.
TEST(NumberText, PlainNumbers) {
    for (const double x : {1234567.891, -0.5, 0.0, 2.675, 100.0, -1e-3, 123456789012.25})
        for (const int decimals : {0, 2, 4})
            EXPECT_EQ(PlainNumber(x, 0, decimals), StrReplace(FormatNumber(x, 0, 0, decimals), ",", ""))
                << x << " " << decimals;
    EXPECT_EQ(PlainNumber(12.5, 2, 4), "12.50");
    // True promises that writing the number again gives the same text, which the loop proves for
    // those rows. Hence "0" is false, as zero is written empty, and so is "1234.50", which would
    // lose its last zero.
    struct Case {
        const char* text;
        int decimals;
        bool plain;
    } cases[] = {
        {"1234.5", 2, true},
        {"-0.05", 2, true},
        {"7", 0, true},
        {"1234.50", 2, false},
        {"1,234.5", 2, false},
        {"0", 2, false},
        {"", 2, false},
        {"-0", 2, false},
        {"007", 2, false},
        {"1.234", 2, false},
        {"12.", 2, false},
        {".5", 2, false},
        {"0.0000001", 7, false},
        {"1234567890123456", 0, false},
        {"123456789012.25", 2, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsPlainNumberText(c.text, c.decimals), c.plain) << c.text;
        if (c.plain) {
            EXPECT_EQ(PlainNumber(TextToDouble(c.text), 0, c.decimals), c.text) << c.text;
        }
    }
}

// Amounts written from their units agree with the digits of the exact writer's rounding, the trailing
// zeros beyond the minimum left out: sums of money, any fraction, the last decimal's halves.
TEST(NumberText, PlainNumbersAgreeWithTheExactRounding) {
    // The reference result: one correctly rounded conversion, then trimming. 400 characters hold
    // the longest double, 309 digits before the point, with sign, point and the 6 decimals used
    // here.
    const auto exact = [](double x, int minimum, int maximum) {
        if (x == 0) return std::string();
        std::array<char, 400> text;
        // 2.675 is stored just below the half and would give 2.67; the nudge away from zero lifts
        // it to 2.68. Near 1e12 neighbouring doubles are about 0.0001 apart, so there it changes
        // nothing.
        const double nudged = x + (x >= 0 ? 1e-10 : -1e-10);
        const auto end =
            std::to_chars(text.begin(), text.end(), nudged, std::chars_format::fixed, maximum).ptr;
        std::string digits(text.begin(), end);
        if (digits.find_first_of("123456789") == std::string::npos) return std::string();
        const std::size_t point = digits.find('.');
        // Zeros are cut only after a point. Without that test 100 with no decimals would shrink to
        // 1.
        while (point != std::string::npos && digits.size() - point - 1 > static_cast<std::size_t>(minimum) &&
               digits.back() == '0')
            digits.pop_back();
        if (digits.back() == '.') digits.pop_back();
        return digits;
    };
    // A fixed seed repeats the same values on every run with the same library, so a failure can be
    // reproduced.
    std::mt19937_64 random(20261213);
    std::uniform_int_distribution<std::int64_t> cents(-100'000'000'000'000, 100'000'000'000'000);
    std::uniform_real_distribution<double> wide(-1e9, 1e9);
    std::uniform_int_distribution<int> decimals(0, 6);
    for (int i = 0; i < 100'000; ++i) {
        // The minimum is capped at the maximum, because the reference does not raise a maximum
        // that is too low as FormatNumber does.
        const int maximum = decimals(random), minimum = std::min(decimals(random), maximum);
        const double amount = static_cast<double>(cents(random)) / 100;
        const double any = wide(random) / std::pow(10.0, maximum);
        // Puts the value on a half of the last decimal, where rounding is most delicate: 12.34567
        // with 2 decimals becomes 1234, then 1234.5, then 12.345.
        const double half = (std::floor(any * std::pow(10.0, maximum)) + 0.5) / std::pow(10.0, maximum);
        for (const double x : {amount, any, half, amount / 1e12})
            ASSERT_EQ(PlainNumber(x, minimum, maximum), exact(x, minimum, maximum))
                << x << " " << minimum << " " << maximum;
    }
}

// The GUI runs in the user's locale; a decimal comma there must not leak into numbers.
TEST(NumberText, NumbersIgnoreTheLocale) {
    test::DecimalCommaLocale comma;
    // Without a comma locale the checks below would pass and prove nothing, so the test reports
    // itself skipped.
    if (!comma.active()) GTEST_SKIP() << "localedef could not build a locale";
    EXPECT_EQ(FormatNumber(1234.5, 0, 2, 2), "1,234.50");
    EXPECT_EQ(TextToDouble("-3.5"), -3.5);
    EXPECT_EQ(RoundTo(2.675, 2), 2.68);
}

TEST(NumberText, RoundTo) {
    EXPECT_DOUBLE_EQ(RoundTo(2.675, 2), 2.68);
    EXPECT_DOUBLE_EQ(RoundTo(1.005, 2), 1.01);
    EXPECT_DOUBLE_EQ(RoundTo(-2.5, 0), -3.0);
    // A negative number of decimals leaves the value unrounded.
    EXPECT_DOUBLE_EQ(RoundTo(1.23456, -1), 1.23456);
}

// Accepts what may be the start of a number, such as "", "-" or ".", but no plus sign, exponent or
// blank. A limit of -1 is none, and 0 does not limit the integer digits either. Outer zeros are
// not counted: "0012.340" has two digits on each side.
TEST(NumberText, IsNumberText) {
    struct Case {
        const char* text;
        int maxInteger, maxDecimals;
        bool number;
    } cases[] = {
        {"007", -1, -1, true},    {"-1.50", -1, -1, true},  {".5", -1, -1, true},   {"", -1, -1, true},
        {"-", -1, -1, true},      {".", -1, -1, true},      {"1-", -1, -1, false},  {"+1", -1, -1, false},
        {"1.2.3", -1, -1, false}, {"1e5", -1, -1, false},   {"1 2", -1, -1, false}, {"123", 2, 2, false},
        {"1.234", 2, 2, false},   {"0012.340", 2, 2, true}, {"12345", 0, 0, true},  {"记", -1, -1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsNumberText(c.text, c.maxInteger, c.maxDecimals), c.number) << c.text;
}

// Text that is not wholly a number reads as 0, not as its leading digits. The integer readers cut
// the fraction off and also give 0 when the value does not fit.
TEST(NumberText, ReadingNumbers) {
    EXPECT_EQ(TextToDouble("12abc"), 0.0);
    EXPECT_EQ(TextToDouble("-3.5"), -3.5);
    EXPECT_EQ(TextToDouble("-"), 0.0);
    EXPECT_EQ(TextToDouble(".5"), 0.5);
    EXPECT_EQ(TextToDouble("5."), 5.0);
    EXPECT_EQ(TextToDouble("0.1"), 0.1);
    EXPECT_EQ(TextToDouble("1" + std::string(400, '0')), HUGE_VAL);  // out of range, as the C reader says
    EXPECT_EQ(TextToInt("12.5"), 12);
    EXPECT_EQ(TextToInt("-0012"), -12);
    EXPECT_EQ(TextToInt("12a"), 0);
    EXPECT_EQ(TextToInt("99999999999"), 0);
    EXPECT_EQ(TextToLong("2007"), 2007L);
    // Tiny amounts left over from arithmetic count as zero, so 1e-8 has no sign while -1e-6 still
    // has one.
    EXPECT_EQ(SignOf(1e-8), 0);
    EXPECT_EQ(SignOf(-1e-6), -1);
    EXPECT_EQ(AbsInt(-4), 4);
    EXPECT_EQ(AbsDouble(-0.25), 0.25);
}
