// Opening-balance rows: stored with the empty voucher number, read back, summed over sub-accounts
// and replaced as one unit of work.
#include "ledger/opening_balance.h"

#include "common/decimal_comma.h"
#include "core/fixed_text.h"
#include "core/month_calendar.h"
#include "ledger/account_subject.h"
#include "ledger_fixture.h"
#include "platform/sql_error.h"

namespace {

using ledgertest::Strings;

struct OpeningTest : ledgertest::LedgerTest {
    CZwOpening opening{CZwSubt::ledgerMode};

    // The base set-up comes first because it provides the database that the calendar is written
    // to.
    void SetUp() override {
        LedgerTest::SetUp();
        WriteDefaultMonthCalendar(&db, set.year());
    }
    // Writes the row directly, with the summary of a carried balance, so that Save meets rows it
    // did not write itself.
    void AddOpening(const std::string& code, int f, double my, double nu = 0) {
        Sql("Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT) Values('20060101','',0,'上 年 结 转'," +
            platform::sqlQuote(code) + "," + std::to_string(f) + "," + FixedText(my, 6) + "," +
            FixedText(nu, 6) + ",'4','01')");
    }
    Strings Rows() {
        return Column("Select KNO||'|'||F||'|'||MY||'|'||NU From P0 Where CER='' Order By KNO");
    }
};

TEST_F(OpeningTest, SavedRowReadsBackWithItsDirectionAndFigures) {
    // Save takes the quantity before the amount, while Read gives the amount first. The amount
    // 123.456 is kept to two decimals as 123.46, the quantity 5.123456 to four as 5.1235.
    ASSERT_TRUE(opening.Save("1001", -1, 5.123456, 123.456, &db));
    double my = 0, nu = 0;
    EXPECT_EQ(opening.Read("1001", my, nu, &db), -1);
    EXPECT_DOUBLE_EQ(my, 123.46);
    EXPECT_DOUBLE_EQ(nu, 5.1235);
    EXPECT_EQ(Column("Select T||'|'||RN||'|'||MRY||'|'||MK||'|'||TT||'|'||LY||'|'||bz From P0"),
              (Strings{"20060101|0|期 初 余 额|4|01|0|0"}));

    // my and nu still hold the figures of 1001, so this shows that Read sets both to zero when
    // there is no row, with 0 as the direction.
    EXPECT_EQ(opening.Read("1002", my, nu, &db), 0);
    EXPECT_EQ(my, 0.0);
    EXPECT_EQ(nu, 0.0);
}

// Amounts go into the statement with a point whatever the desktop locale writes.
TEST_F(OpeningTest, SavesUnderADecimalCommaLocale) {
    test::DecimalCommaLocale comma;
    if (!comma.active()) GTEST_SKIP() << "localedef could not build a locale";
    ASSERT_TRUE(opening.Save("1001", 1, 2.5, 1234.5, &db));
    double my = 0, nu = 0;
    EXPECT_EQ(opening.Read("1001", my, nu, &db), 1);
    EXPECT_DOUBLE_EQ(my, 1234.5);
    EXPECT_DOUBLE_EQ(nu, 2.5);
}

TEST_F(OpeningTest, SummaryTellsACarriedBalanceFromAFirstYear) {
    // With the year before in the account set, the row is marked as carried over (上 年 结 转) rather
    // than as a first balance (期 初 余 额).
    set.addYear(set.year() - 1);
    ASSERT_TRUE(set.logOn("101"));
    ASSERT_TRUE(opening.Save("1001", 1, 0, 10, &db));
    EXPECT_EQ(Column("Select MRY||OPNO From P0"), (Strings{"上 年 结 转101"}));
}

TEST_F(OpeningTest, SaveReplacesTheCarriedRowAndTheParentsRow) {
    AddOpening("1002", 1, 50);
    AddOpening("1002-1", 1, 70);
    AddLine("1002-1");  // a voucher line is never an opening row
    ASSERT_TRUE(opening.Save("1002-1", 1, 0, 80, &db));
    // Both the row of 1002-1 and that of its parent 1002 are gone, leaving the 80 just saved.
    EXPECT_EQ(Rows(), (Strings{"1002-1|1|80.0|0.0"}));
    EXPECT_EQ(Column("Select Count(*) From P0 Where CER<>''"), (Strings{"1"}));

    ASSERT_TRUE(opening.Save("1002-1", 1, 0, 0, &db));  // a zero balance leaves no row
    EXPECT_TRUE(Rows().empty());
}

TEST_F(OpeningTest, FailedSaveKeepsTheOldRow) {
    AddOpening("1001", 1, 50);
    // The trigger refuses inserts but not deletions, so an old row removed ahead of the insert has
    // to come back by rollback.
    Sql("Create Trigger refuse Before Insert On P0 When New.CER='' Begin Select Raise(Abort,'refused'); End");
    EXPECT_THROW(opening.Save("1001", -1, 0, 80, &db), platform::SqlError);
    EXPECT_EQ(Rows(), (Strings{"1001|1|50.0|0.0"}));
    EXPECT_EQ(db.transactionDepth(), 0);

    Sql("Drop Trigger refuse");
    // Without this row Save answers false instead of throwing, and must keep the old balance just
    // the same.
    Sql("Delete From SysCsTab Where Cs=4");
    EXPECT_FALSE(opening.Save("1001", -1, 0, 80, &db));
    EXPECT_EQ(Rows(), (Strings{"1001|1|50.0|0.0"}));
}

TEST_F(OpeningTest, TreeSumsEachChildWithItsSubAccountsByDirection) {
    AddOpening("1001-1-1", 1, 100, 3);
    AddOpening("1001-1-2", -1, 30, 1);
    AddOpening("1001-10", 1, 7, 2);
    AddOpening("1002", 1, 999);
    CKwDataArray children;
    CZwSubt child(CZwSubt::ledgerMode);
    for (const char* code : {"1001-1", "1001-10", "1001-2"}) {
        child.SetCode(code);
        child.m_strValue[CZwSubt::sFz] = std::string(code) == "1001-10" ? "0" : "1";
        children.Add(child);
    }
    COpeningList list;
    opening.ReadTree("1001", children, list, &db);
    // Each entry is code, quantity, amount. 1001-1 gets 3-1=2 and 100-30=70 from its two
    // sub-accounts; 1001-10 is not counted in it although the code begins alike. 1001-10 has the
    // flag "0", so its stored quantity 2 is given as 0. 1001-2 has no rows and stays at zero, and
    // 1002 lies outside the tree.
    EXPECT_EQ(list, (COpeningList{{"1001-1", 2, 70}, {"1001-10", 0, 7}, {"1001-2", 0, 0}}));
}

}  // namespace
