// The multi-column book's columns and its sums per next-level sub-account.
#include "books/level_summary.h"
#include "books_fixture.h"

namespace bookstest {
namespace {

struct Row {
    const char* date;
    const char* voucher;
    const char* summary;
    std::vector<double> amounts;
    double balance;
};

// Compares the lines one by one with the expected rows. The size check comes first because a
// mismatch returns from this helper before the loop can index past the shorter vector. The amounts
// must match exactly, in number as well as value, while the balance may differ by rounding in the
// last places.
void ExpectRows(const std::vector<CZwBookColLine>& lines, const std::vector<Row>& expected) {
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "line " << i + 1 << " " << expected[i].summary);
        const CZwBookColLine& l = lines[i];
        EXPECT_EQ(l.m_strYear + l.m_strMonth + l.m_strDay, expected[i].date);
        EXPECT_EQ(l.m_strVoucher, expected[i].voucher);
        EXPECT_EQ(l.m_strSummary, expected[i].summary);
        EXPECT_EQ(l.m_dAmounts, expected[i].amounts);
        EXPECT_DOUBLE_EQ(l.m_dBalance, expected[i].balance);
    }
}

// 5101 with a debit column 5101-01 (width 6), a level one 5101-03 and a credit column 5101-02.
struct LevelSummaryTest : BooksTest {
    // Filled together by one call, so index i names the same column in each; the first
    // debitColumns entries are the debit side.
    std::vector<std::string> codes, names;
    std::vector<int> widths;
    int debitColumns = 0;

    void SetUp() override {
        BooksTest::SetUp();
        Accounts({{"2001"},
                  {"5101"},
                  {"5101-01", "0", 1, 6},
                  {"5101-01-001"},
                  {"5101-02", "0", -1, 4},
                  {"5101-03", "0", 0, 9},
                  {"5102"}});
        Opening("5101-01-001", 1, 50);
        Simple("01", "记01", "5101-01-001", 1, 100);
        Voucher("01", "记02", {Line("5101-02", -1, 30), Line("5101-01", 1, 30)});
        Simple("01", "记03", "5101", 1, 7);  // the account itself: no column
        // A debit posted to a credit column: it shows there as -100 and still raises the balance,
        // from 150 to 250.
        Simple("02", "记01", "5101-02", 1, 100);
        // The accounts must exist by now, since the columns are read from them; Book hands the
        // codes and the debit count on.
        debitColumns = ZwLoadBookColumns(true, "5101", codes, names, widths, &db);
    }
    std::vector<CZwBookColLine> Book(bool byMonth) {
        std::vector<CZwBookColLine> lines;
        ZwSubAccountOpening(true, false, false, "5101", codes, debitColumns, "01", "02", lines, &db, byMonth);
        return lines;
    }
};

TEST_F(LevelSummaryTest, ColumnsDebitSideFirst) {
    EXPECT_EQ(debitColumns, 2);
    EXPECT_EQ(codes, (std::vector<std::string>{"5101-01", "5101-03", "5101-02"}));
    EXPECT_EQ(names, (std::vector<std::string>{"科目5101-01", "科目5101-03", "科目5101-02"}));
    // Widths 6 and 4 come back doubled, but the level account's 9 comes back as 10.
    EXPECT_EQ(widths, (std::vector<int>{12, 10, 8}));
}

// The balance is the debit columns less the credit ones: 180 + 0 - (-70) = 250 at the end. Year
// totals include the opening, so January gives 50 + 130 = 180. February has a single voucher and
// gets no month total. The 7 posted to 5101 itself appears in no line or balance.
TEST_F(LevelSummaryTest, PerVoucher) {
    ExpectRows(Book(false), {
                                {"20060101", "", "期初余额汇总", {50, 0, 0}, 50},
                                {"20060110", "记01", "摘要", {100, 0, 0}, 150},
                                {"20060110", "记02", "摘要", {30, 0, 30}, 150},
                                {"20060131", "", "本 月 合 计", {130, 0, 30}, 150},
                                {"20060131", "", "本 年 累 计", {180, 0, 30}, 150},
                                {"20060210", "记01", "摘要", {0, 0, -100}, 250},
                                {"20060228", "", "本 年 累 计", {180, 0, -70}, 250},
                            });
}

// Without voucher lines February does get its month total, and the closing figures equal those of
// the per-voucher book.
TEST_F(LevelSummaryTest, PerMonth) {
    ExpectRows(Book(true), {
                               {"20060101", "", "期初余额汇总", {50, 0, 0}, 50},
                               {"20060131", "", "本 月 合 计", {130, 0, 30}, 150},
                               {"20060131", "", "本 年 累 计", {180, 0, 30}, 150},
                               {"20060228", "", "本 月 合 计", {0, 0, -100}, 250},
                               {"20060228", "", "本 年 累 计", {180, 0, -70}, 250},
                           });
}

TEST(LevelCode, NextLevelBelowTheAccount) {
    // The code is cut one level below the account: an empty account yields the top level, and the
    // account's own code comes back unchanged.
    const struct {
        const char* account;
        const char* code;
        const char* level;
    } cases[] = {{"101", "101-01-002", "101-01"},
                 {"101", "101-01", "101-01"},
                 {"", "101-01", "101"},
                 {"101", "101", "101"}};
    for (const auto& c : cases)
        EXPECT_EQ(books::NextLevelCode(c.account, c.code), c.level) << c.account << " " << c.code;
}

}  // namespace
}  // namespace bookstest
