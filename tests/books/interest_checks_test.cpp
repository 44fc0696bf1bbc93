// The entries of the interest dialogs, checked in order.
#include "books/interest_checks.h"
#include "books_fixture.h"
#include "common/decimal_comma.h"
#include "res/books_ids.h"

namespace bookstest {
namespace {

// An accepted entry answers an empty message and focus 0; a refused one names the control to go
// back to. The account 100? passes though the chart holds no such code, the ? standing for one
// character as in 1002, while 1002-0 fails although 1002-01 begins with it. A lone quote must come
// back as an unknown account instead of upsetting the lookup.
TEST_F(BooksTest, InterestEntries) {
    Accounts({{"1002"}, {"1002-01"}});
    const struct {
        const char *sy, *sm, *sd, *ey, *em, *ed, *account, *rate;
        const char* message;
        int focus;
    } cases[] = {
        {"2006", "1", "1", "2006", "12", "31", "", "0.3", "", 0},
        {"1989", "1", "1", "2006", "12", "31", "", "0.3", "起息日的年度不合理，请重输!",
         res::kInterestStartYear},
        {"2006", "", "1", "2006", "12", "31", "", "0.3", "起息日的月份不合理，请重输!",
         res::kInterestStartMonth},
        {"2006", "2", "30", "2006", "12", "31", "", "0.3", "起息日的日不合理，请重输!",
         res::kInterestStartDay},
        {"2006", "2", "1", "2006", "2", "1", "", "0.3", "止息日不合理，请重输!", res::kInterestEndYear},
        {"2006", "1", "1", "2006", "12", "31", "100?", "0.3", "", 0},
        {"2006", "1", "1", "2006", "12", "31", "1002-0", "0.3", "指定账户不存在，请重输!",
         res::kInterestAccount},
        {"2006", "1", "1", "2006", "12", "31", "'", "0.3", "指定账户不存在，请重输!", res::kInterestAccount},
        {"2006", "1", "1", "2006", "12", "31", "1002", "x", "日利率是一个千分数，且不得小于或等“0”，请重输!",
         res::kInterestRate},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sy << c.sm << c.sd << " " << c.account << " " << c.rate);
        const InterestCheck check =
            CheckInterestInput({true, c.sy, c.sm, c.sd, c.ey, c.em, c.ed, c.account, c.rate}, &db);
        EXPECT_EQ(check.message, c.message);
        EXPECT_EQ(check.focus, c.focus);
    }
    // Month and day are entered without leading zeros, yet start comes back as eight digits: 2006,
    // 1, 1 gives 20060101.
    EXPECT_EQ(CheckInterestInput({true, "2006", "1", "1", "2006", "12", "31", "", "1"}, &db).start,
              "20060101");
}

TEST_F(BooksTest, InterestRatesAreReadWithAPointUnderADecimalCommaLocale) {
    test::DecimalCommaLocale comma;
    if (!comma.active()) GTEST_SKIP() << "localedef could not build the locale";
    Accounts({{"1002"}});
    // The value is what LeadingDouble reads, the message what the whole check answers. 1.25% reads
    // as 1.25, its tail ignored. 0.0000005 is read correctly and still refused, so a positive rate
    // can be too small. 0,3 stops at the comma and gives 0; a parse that followed the locale would
    // read 0.3 and accept it.
    const struct {
        const char* rate;
        double value;
        const char* message;
    } cases[] = {
        {"0.3", 0.3, ""},
        {"1.25%", 1.25, ""},
        {"0.0000005", 0.0000005, "日利率是一个千分数，且不得小于或等“0”，请重输!"},
        {"0,3", 0, "日利率是一个千分数，且不得小于或等“0”，请重输!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        EXPECT_DOUBLE_EQ(LeadingDouble(c.rate), c.value);
        EXPECT_EQ(
            CheckInterestInput({true, "2006", "1", "1", "2006", "12", "31", "1002", c.rate}, &db).message,
            c.message);
    }
}

// 2006 is no leap year, so 29 February fails on the day; 1 January 2007 is a real date but outside
// the open year.
TEST_F(BooksTest, InterestPostingDate) {
    const struct {
        const char *y, *m, *d, *summary;
        const char* message;
        const char* date;
    } cases[] = {
        {"2006", "3", "5", "利息", "", "20060305"},
        {"2006", "2", "29", "利息", "记账日期的日不合理，请重输!", ""},
        {"2007", "1", "1", "利息", "记账日期已不在当前注册年度内，请重输!", ""},
        {"2006", "3", "5", "", "摘要不能为空，请重输!", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const InterestCheck check = CheckInterestPosting(c.y, c.m, c.d, c.summary, &db);
        EXPECT_EQ(check.message, c.message);
        // Refused rows carry no date, and start is left unchecked for them.
        if (*c.date) {
            EXPECT_EQ(check.start, c.date);
        }
    }
}

}  // namespace
}  // namespace bookstest
