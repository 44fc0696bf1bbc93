// Interest by the balance-day method: day counts, the accumulation of each account's scope and the
// rate kinds.
#include "books/interest.h"
#include "books_fixture.h"
#include "ledger/ledger_dates.h"

namespace bookstest {
namespace {

// The first day counts and the last does not, so equal dates give 0. With equalMonth each month
// has 30 days and a 31st counts as the 30th: 28 February to 1 March is 30 + 1 - 28 = 3, and the
// whole year 11 * 30 + 30 - 1 = 359. Otherwise the calendar decides, leap day included.
TEST(InterestDays, DayCounts) {
    const struct {
        const char* from;
        const char* to;
        bool equalMonth;
        int days;
    } cases[] = {
        {"20070131", "20070201", true, 1},    {"20070228", "20070301", true, 3},
        {"20070101", "20071231", true, 359},  {"20080228", "20080301", false, 2},
        {"20070101", "20071231", false, 364}, {"20070301", "20070301", false, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZwDaysBetween(c.from, c.to, c.equalMonth), c.days)
            << c.from << " " << c.to << " " << c.equalMonth;
}

// A month counts as 30 days and a year as 360, whatever the calendar: 9 / 30 and 108 / 360 both
// give 0.3. ZwShownRate is the way back.
TEST(InterestRates, KindsConvertThroughTheDailyRate) {
    EXPECT_NEAR(ZwDailyRate(9, ratePerMonth), 0.3, 1e-12);
    EXPECT_NEAR(ZwDailyRate(108, ratePerYear), 0.3, 1e-12);
    EXPECT_DOUBLE_EQ(ZwDailyRate(0.3, ratePerDay), 0.3);
    EXPECT_NEAR(ZwShownRate(0.3, ratePerYear), 108, 1e-9);
    EXPECT_NEAR(ZwShownRate(0.3, ratePerMonth), 9, 1e-12);
}

// 1002 with 1002-01 and 1002-02, 2001 with 2001-01: opening balances of 1000, March vouchers on the
// period's first and last day and an unreviewed one.
struct InterestTest : BooksTest {
    void SetUp() override {
        BooksTest::SetUp();
        // 3001 gets no entries at all, which gives the scope test an account for dropZero to leave
        // out.
        Accounts({{"1002"}, {"1002-01"}, {"1002-02"}, {"2001"}, {"2001-01"}, {"3001"}});
        Opening("1002-01", 1, 1000);
        Opening("2001-01", -1, 1000);
    }
    std::vector<CZwInterestRow> Compute(const std::string& account, int debit, int allLevels = 0,
                                        int unreviewed = 0, int dropZero = 0,
                                        const std::string& end = "20060331") {
        std::vector<CZwInterestRow> rows;
        ZwComputeInterest(account, "20060301", end, 0.3, debit, 0, allLevels, unreviewed, 0, dropZero, rows,
                          &db, "P0");
        return rows;
    }
};

// From 1 to 31 March is 30 days, so 1000 * 30 = 30000, and at 0.3 per thousand a day the interest
// is 9.00. 1002-02 stays listed with 0. Asked for the credit side, 2001-01's credit balance
// accumulates as a positive figure.
TEST_F(InterestTest, ABalanceStandingThirtyDays) {
    const auto debit = Compute("1002", 1);
    ASSERT_EQ(debit.size(), 2u);
    EXPECT_EQ(debit[0].m_strCode, "1002-01");
    EXPECT_NEAR(debit[0].m_dAccumulation, 30000, 1e-9);
    EXPECT_NEAR(debit[0].m_dInterest, 9.00, 1e-9);
    EXPECT_DOUBLE_EQ(debit[1].m_dAccumulation, 0);
    const auto credit = Compute("2001", 0);
    ASSERT_EQ(credit.size(), 1u);
    EXPECT_NEAR(credit[0].m_dAccumulation, 30000, 1e-9);
    EXPECT_NEAR(credit[0].m_dInterest, 9.00, 1e-9);
}

TEST_F(InterestTest, LinesCountFromTheirDateAndReviewedOnlyUnlessAsked) {
    Simple("02", "记01", "1002-02", 1, 100, "15");         // before the start: whole period
    Simple("03", "记01", "1002-02", 1, 200, "01");         // on the start: whole period
    Simple("03", "记02", "1002-02", 1, 300, "21");         // 10 days
    Simple("03", "记03", "1002-02", 1, 400, "31");         // on the end: nothing
    Simple("03", "记04", "1002-02", 1, 500, "21", false);  // unreviewed, 10 days
    // Each amount is weighted by the days left until the end date: 3000 + 6000 + 3000 = 12000. The
    // line of the 31st adds nothing, and the unreviewed one brings 5000 more when asked for. Row 1
    // is 1002-02, which has no opening balance to disturb the sum.
    const double reviewed = 30 * 100 + 30 * 200 + 10 * 300;
    EXPECT_NEAR(Compute("1002", 1)[1].m_dAccumulation, reviewed, 1e-9);
    EXPECT_NEAR(Compute("1002", 1, 0, 1)[1].m_dAccumulation, reviewed + 10 * 500, 1e-9);
}

// An empty account lists the top level, or with allLevels the whole chart, sub-account names
// indented by two spaces. dropZero removes 3001 but keeps 2001, whose balance is on the side not
// asked for. A lowest-level account lists nothing, not even itself.
TEST_F(InterestTest, ScopeOfTheAccounts) {
    const struct {
        const char* account;
        int allLevels, dropZero;
        std::vector<std::string> codes, names;
    } cases[] = {
        {"", 0, 0, {"1002", "2001", "3001"}, {"科目1002", "科目2001", "科目3001"}},
        {"",
         1,
         0,
         {"1002", "1002-01", "1002-02", "2001", "2001-01", "3001"},
         {"科目1002", "  科目1002-01", "  科目1002-02", "科目2001", "  科目2001-01", "科目3001"}},
        {"", 0, 1, {"1002", "2001"}, {"科目1002", "科目2001"}},
        {"1002-01", 1, 0, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.account << "' " << c.allLevels << c.dropZero);
        std::vector<std::string> codes, names;
        for (const auto& row : Compute(c.account, 1, c.allLevels, 0, c.dropZero)) {
            codes.push_back(row.m_strCode);
            names.push_back(row.m_strName);
        }
        EXPECT_EQ(codes, c.codes);
        EXPECT_EQ(names, c.names);
    }
    // A parent carries its sub-accounts' balances.
    EXPECT_NEAR(Compute("", 1)[0].m_dAccumulation, 30000, 1e-9);
}

}  // namespace
}  // namespace bookstest
