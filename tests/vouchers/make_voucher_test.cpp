// Computed entry lines becoming one stored voucher: the date, merging and ordering, the subject check
// and the store of header and lines together.
#include "vouchers/make_voucher.h"

#include "core/fixed_text.h"
#include "core/month_calendar.h"
#include "fixtures/stored_voucher.h"
#include "voucher_fixture.h"

namespace vouchertest {
namespace {

struct MakeVoucherTest : VoucherTest {
    CVoucherHead Head(const std::string& month = "03", const std::string& number = "0001") {
        return test::MadeVoucherHead("2006" + month + "15", number, "102");
    }
    // Writes each line as account, side, amount/quantity. Both numbers are cut to a fixed count of
    // characters, not rounded: 150.000000 becomes 150.00, 3.000000 becomes 3.0000, and a quantity
    // of 5.000000 becomes 5.0.
    static std::string Lines(const std::vector<CPzLine>& lines) {
        std::string out;
        for (const CPzLine& l : lines)
            out += l.m_strAccount + (l.m_nDirection > 0 ? "+" : "-") +
                   FixedText(l.m_dAmount, 6).substr(0, 6) + "/" + FixedText(l.m_dQuantity, 6).substr(0, 3) +
                   " ";
        return out;
    }
};

TEST_F(MakeVoucherTest, DateIsCheckedFieldByField) {
    const int year = 2006;
    WriteDefaultMonthCalendar(&db, year);
    const std::string y = std::to_string(year);
    // Each case names both the message and the field at fault. A real date in the following year
    // is refused with the day as its field, not the year.
    const struct {
        std::string year, month, day, message;
        VoucherDateField field;
    } cases[] = {
        {y, "4", "31", "日期不合适！", VoucherDateField::kDay},
        {y, "2", "", "日期不合适！", VoucherDateField::kDay},
        {y, "13", "1", "月份不合适！", VoucherDateField::kMonth},
        {y, "0", "1", "月份不合适！", VoucherDateField::kMonth},
        {"0", "3", "1", "年份不合适！", VoucherDateField::kYear},
        {"1899", "3", "1", "年份不合适！", VoucherDateField::kYear},
        {std::to_string(year + 1), "6", "1", "时间不在本年度内！", VoucherDateField::kDay},
        {y, "4", "30", "", VoucherDateField::kNone},
    };
    for (auto c : cases) {
        CVoucherHead head;
        const VoucherDateCheck check = CheckMadeVoucherDate(c.year, c.month, c.day, head, &db);
        EXPECT_EQ(check.message, c.message) << c.year << c.month << c.day;
        EXPECT_EQ(check.field, c.field) << c.year << c.month << c.day;
    }
    // Single-digit month and day are padded on their way into the header: 4 and 3 become 0403 in
    // T, and TT becomes 04.
    std::string yy = y, mm = "4", dd = "3";
    CVoucherHead head;
    CheckMadeVoucherDate(yy, mm, dd, head, &db);
    EXPECT_EQ(head.T, y + "0403");
    EXPECT_EQ(head.TT, "04");
}

TEST_F(MakeVoucherTest, LinesMergeWithQuantitiesAndDebitsComeFirst) {
    // In the first case the two debits on 1403 add up to 100 + 50 = 150 and 2 + 3 = 5. In the
    // second, 1001 keeps its debit and credit apart, and within a side the lines keep their given
    // order: 5101 stays ahead of 1001.
    const struct {
        const char* name;
        std::vector<CPzLine> lines;
        std::string expected;
    } cases[] = {
        {"equal account and side",
         {Line("1403", 1, 100, "a", 2), Line("1403", 1, 50, "b", 3), Line("2001", -1, 150)},
         "1403+150.00/5.0 2001-150.00/0.0 "},
        {"credits after debits",
         {Line("1001", -1, 1), Line("1002-01", -1, 2), Line("5101", 1, 3), Line("1001", 1, 4)},
         "5101+3.0000/0.0 1001+4.0000/0.0 1001-1.0000/0.0 1002-01-2.0000/0.0 "},
    };
    // Copied because the cases are const and merging changes the list in place.
    for (auto c : cases) {
        MergeVoucherLines(c.lines);
        EXPECT_EQ(Lines(c.lines), c.expected) << c.name;
    }
    std::vector<CPzLine> lines{Line("1403", 1, 1, "first"), Line("1403", 1, 1, "second")};
    MergeVoucherLines(lines);
    // The merged line keeps the summary of the earlier one.
    EXPECT_EQ(lines.at(0).m_strSummary, "first");
}

TEST_F(MakeVoucherTest, AccountsMustBeLowestLevelSubjects) {
    // The bad subject is the first line in one case and the second in another, so checking only
    // one line would not pass. An empty list has its own message.
    const struct {
        std::vector<CPzLine> lines;
        std::string message;
    } cases[] = {
        {{Line("1002", 1, 1), Line("2001", -1, 1)}, "会计科目(1002)非最低级！"},
        {{Line("1001", 1, 1), Line("9999", -1, 1)}, "会计科目(9999)不存在！"},
        {{}, "未生成有效的会计分录行！"},
        {Balanced(), ""},
    };
    for (auto c : cases)
        EXPECT_EQ(CheckVoucherLines(c.lines, &db), c.message);
}

TEST_F(MakeVoucherTest, HeaderAndLinesAreStoredTogetherOrNotAtAll) {
    EXPECT_EQ(StoreMadeVoucher(Head(), Balanced(), &db), "");
    EXPECT_EQ(Column("Select CER||'/'||Count(*) From P0 Group By CER"), Strings{"0001/2"});

    // The same head again: its number is now taken, and the lines already stored must stay as they
    // are.
    EXPECT_EQ(StoreMadeVoucher(Head(), Balanced(), &db), "该凭证号已存在，不能存盘！");
    EXPECT_EQ(StoreMadeVoucher(Head("03", "1"), Balanced(), &db), "凭证号(1)不合适，不能存盘！");
    // Lines whose amounts are all zero leave nothing to store, even though they balance.
    EXPECT_EQ(StoreMadeVoucher(Head("03", "0002"), {Line("1001", 1, 0), Line("2001", -1, 0)}, &db),
              "没有生成有效的分录行！");
    // Closes March only now, so the calls above ran with the month open.
    Sql("Update SysTab Set MM=3");
    EXPECT_EQ(StoreMadeVoucher(Head("03", "0003"), Balanced(), &db), "本月已作月结，不能再作凭证！");
    // After four refusals only the first voucher is left, with its two lines: no refused call left
    // a header or a line behind.
    EXPECT_EQ(Column("Select CER From CerDir"), Strings{"0001"});
    EXPECT_EQ(Count("Select Count(*) From P0"), 2);
}

}  // namespace
}  // namespace vouchertest
