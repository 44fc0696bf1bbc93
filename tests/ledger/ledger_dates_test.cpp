/*
 * Checks the ledger's date helpers against tables of literal cases. They take YYYYMMDD text or
 * separate numbers, so no ledger file is opened. The cases lean on month ends, leap days and
 * malformed text.
 */
#include <gtest/gtest.h>

#include <string>

#include "ledger/ledger_dates.h"

namespace {

// The code names the failing part: -1 length, -2 year, -3 month, -4 day. 29 February fails in
// 2100, which is no leap year.
TEST(LedgerDates, CheckDateCodes) {
    const struct {
        const char* date;
        int expected;
    } cases[] = {
        {"2007031", -1}, {"18991231", -2}, {"20071301", -3}, {"20070001", -3}, {"20070229", -4},
        {"20080229", 0}, {"20070100", -4}, {"20071231", 0},  {"2007ab01", -3}, {"21000229", -4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZwCheckDate(c.date), c.expected) << c.date;
}

// With thirty set, a month counts 30 days and the 31st counts as the 30th: 31 January to 1
// February is 30+1-30 = 1. Reversed and malformed dates both give -1, not a negative count.
TEST(LedgerDates, DaysBetween) {
    const struct {
        const char *from, *to;
        bool thirty;
        int expected;
    } cases[] = {
        {"20070101", "20070301", false, 59},  {"20070101", "20070301", true, 60},
        {"20061231", "20070101", false, 1},   {"20070301", "20070101", false, -1},
        {"2007010", "20070301", false, -1},   {"20070301", "20070301", false, 0},
        {"20070131", "20070201", true, 1},    {"20000101", "20080101", false, 2922},
        {"20070615", "20090310", false, 634},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZwDaysBetween(c.from, c.to, c.thirty), c.expected) << c.from << "→" << c.to;
}

// Unlike ZwDaysBetween, this counts backwards: 5 March to 10 January is 5+28+21 = 54 days,
// negated.
TEST(LedgerDates, DayDiffIsSigned) {
    EXPECT_EQ(ZwDayDiff(2007, 3, 5, 2007, 1, 10), -54);
    EXPECT_EQ(ZwDayDiff(2008, 1, 1, 2007, 12, 31), -1);
    EXPECT_EQ(ZwDayDiff(2008, 2, 28, 2008, 3, 1), 2);
}

// Days are left out when the range covers whole months; 28 February 2008 is not a month's end, so
// its days stay.
TEST(LedgerDates, RangeCaptions) {
    const struct {
        const char *start, *end, *expected;
    } cases[] = {
        {"20070101", "20070131", "2007年01月"},
        {"20070101", "20070331", "2007年01月～03月"},
        {"20070105", "20070120", "2007年01月05日～20日"},
        {"20061201", "20070228", "2006年12月～2007年02月"},
        {"20070315", "20070315", "2007年03月15日"},
        {"20070105", "20070320", "2007年01月05日～03月20日"},
        {"20061205", "20070120", "2006年12月05日～2007年01月20日"},
        {"20080201", "20080228", "2008年02月01日～28日"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZwDateRangeCaption(c.start, c.end), c.expected) << c.start << "-" << c.end;
}

}  // namespace
