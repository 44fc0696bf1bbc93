/*
 * Exercises the carry from one year's ledger file into the next: accounts, closing balances and
 * exchange rates. Each test fills the old year with accounts, lines or rates, sometimes prepares
 * conflicting rows in the new year, runs a carry function and reads the new file back as joined
 * text. The balance carry needs the accounts in the new chart first, so most balance tests carry
 * those before adding lines. A registered step repeats the balance carry from a second process.
 * Progress texts are collected through a callback that the tests may leave out.
 */
#include <memory>
#include <string>

#include "common/program_step.h"
#include "common/query_rows.h"
#include "core/fixed_text.h"
#include "ledger/account_subject.h"
#include "ledger/carry_forward.h"
#include "ledger_fixture.h"
#include "platform/sql_error.h"

namespace {

using ledgertest::Strings;

// Another copy of the program carries the balances of the old year file into the new one
// ("old|new").
const test::RegisteredProgramStep kCarryBalances("carry balances", [](const std::string& files) {
    // Splits at the first bar, so neither side may hold one before it: the part before is the old
    // year, the rest the new. The empty string returned at the end is what the calling test takes
    // as success.
    const std::size_t bar = files.find('|');
    CDaoDatabase oldYear(files.substr(0, bar));
    CDaoDatabase newYear(files.substr(bar + 1));
    ZwCarryBalances(CZwSubt::ledgerMode, &oldYear, &newYear, 2007);
    return std::string();
});

// The old year is the fixture's 2006 file; the new year a 2007 file beside it with the ledger tables.
struct CarryForwardTest : ledgertest::LedgerTest {
    std::unique_ptr<CDaoDatabase> next;
    Strings progress;
    // Captures the fixture and appends to its list, so texts from several carries in one test
    // would accumulate there.
    CarryProgress record = [this](const std::string& text) { progress.push_back(text); };

    void SetUp() override {
        LedgerTest::SetUp();
        // The base SetUp has to run first, because the year set that creates and names the new
        // file comes from it.
        next = std::make_unique<CDaoDatabase>(set.addYear(2007));
        UpdateLedgerSchema(next.get());
        // Gives the new year a first day that differs from 1 January, so an opening row dated
        // 20061226 shows that this setting was read and not just the year number.
        next->execute("Update SysCsTab Set CsVal='20061226' Where Cs=4 And CsN=1", platform::dbFailOnError);
    }
    // A line of the old year: f 1 debit, -1 credit; mk '4' reviewed.
    void Line(const std::string& code, int f, double my, double nu, const std::string& mk = "4",
              const std::string& cer = "A001") {
        // Amounts are passed as positive numbers with the side in f. The document number defaults
        // to A001; an empty one marks the row as an opening balance instead of a voucher line.
        Sql("Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT) Values('20060105'," + platform::sqlQuote(cer) +
            ",1,'摘要'," + platform::sqlQuote(code) + "," + std::to_string(f) + "," + FixedText(my, 6) + "," +
            FixedText(nu, 6) + "," + platform::sqlQuote(mk) + ",'01')");
    }
    Strings NewRows(const std::string& sql) { return test::JoinedRows(*next, sql); }
    // Amounts are printed with two decimals so the comparison does not depend on how the engine
    // writes a double, and sorting by code makes the result independent of the order of insertion.
    Strings Openings() {
        return NewRows(
            "Select KNO,TT,T,CER,RN,MRY,F,printf('%.2f',MY),printf('%.2f',NU),MK From P0 Order By KNO");
    }
};

TEST_F(CarryForwardTest, AccountsAreAddedAndExistingCodesKept) {
    Seed({{"1001", "现金"}, {"1002", "银行存款"}});
    // The same code under another name: the new file's own name must survive the carry, and just
    // 1002 is added.
    next->execute(
        "Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) "
        "Values('1001','库存现金',1,'0','0','','0',0,0,'','','')",
        platform::dbFailOnError);
    ZwCarryAccounts(CZwSubt::ledgerMode, &db, next.get(), record);
    EXPECT_EQ(NewRows("Select KNO,NA From SUBT Order By KNO"), (Strings{"1001|库存现金", "1002|银行存款"}));
    EXPECT_FALSE(progress.empty());
}

TEST_F(CarryForwardTest, AccountsGoThroughTheRulesOnceTheNewFileHasLines) {
    Seed({{"1001", "现金"}, {"1002", "银行存款"}});
    // One line is enough to make the new file count as in use. Its code 9999 belongs to neither
    // chart, so it cannot be mistaken for a reference to a carried account.
    next->execute(
        "Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT) "
        "Values('20070105','A001',1,'x','9999',1,1,0,'4','01')",
        platform::dbFailOnError);
    ZwCarryAccounts(CZwSubt::ledgerMode, &db, next.get(), record);
    EXPECT_EQ(NewRows("Select KNO From SUBT Order By KNO"), (Strings{"1001", "1002"}));
    EXPECT_EQ(progress, (Strings{"结转会计科目：1001", "结转会计科目：1002"}));
}

TEST_F(CarryForwardTest, BalancesBecomeOpeningRowsWithSignedAmounts) {
    Seed({{"1001", "现金"},
          {"2001", "短期借款"},
          {"1131", "应收账款"},
          {"1211", "原材料"},
          {"1002", "银行存款"}});
    ZwCarryAccounts(CZwSubt::ledgerMode, &db, next.get());
    // 1001: opening 200 plus reviewed debit 1000 and credit 1500: a credit balance of 300.
    Line("1001", 1, 200, 0, "4", "");
    Line("1001", 1, 1000, 0);
    Line("1001", -1, 1500, 0);
    Line("1001", 1, 9999, 0, "0", "A002");  // not reviewed
    Line("2001", -1, 800, 0);
    Line("1131", 1, 50, 0, "0");  // only unreviewed amounts
    Line("1211", 1, 0, 12.5);     // quantity alone
    Line("1002", 1, 300, 0);
    Line("1002", -1, 300, 0);  // nets to zero: loses the old opening row in the new file
    // An opening row already in the new file for the account that nets to zero. Skipping such an
    // account would leave the stale 77 standing, so the carry has to remove it.
    next->execute(
        "Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT) Values('20070101','',0,'旧','1002',1,77,0,'4','01')",
        platform::dbFailOnError);
    ZwCarryBalances(CZwSubt::ledgerMode, &db, next.get(), 2007, record);
    // The side is always written as debit and the sign carries the direction: 200 + 1000 - 1500
    // gives -300 for 1001, and the credit of 800 gives -800 for 2001. 1131 gets no row, while 1211
    // gets one for its quantity of 12.5 alone.
    EXPECT_EQ(Openings(), (Strings{"1001|01|20061226||0|上年结转|1|-300.00|0.00|4",
                                   "1211|01|20061226||0|上年结转|1|0.00|12.50|4",
                                   "2001|01|20061226||0|上年结转|1|-800.00|0.00|4"}));
    // A search from position 0 that must return 0 is a test for the beginning of the text; the
    // rest of it is left open.
    EXPECT_EQ(progress.front().rfind("结转分类账余额：", 0), 0u);
}

// Two operators carry the balances at once, the other program first: each account's opening stands
// once, as the one carry leaves it.
TEST_F(CarryForwardTest, BalancesCarriedByTwoProgramsStandOnce) {
    Seed({{"1001", "现金"}, {"2001", "短期借款"}});
    ZwCarryAccounts(CZwSubt::ledgerMode, &db, next.get());
    Line("1001", 1, 1000, 0);
    Line("2001", -1, 1000, 0);
    // The other program has finished when its result is returned, so the carry below meets
    // openings already written. It must replace them: adding would leave two rows for each
    // account.
    EXPECT_EQ(test::RunStepInOtherProgram("carry balances", db.name() + "|" + next->name()), "");
    ZwCarryBalances(CZwSubt::ledgerMode, &db, next.get(), 2007);
    EXPECT_EQ(Openings(), (Strings{"1001|01|20061226||0|上年结转|1|1000.00|0.00|4",
                                   "2001|01|20061226||0|上年结转|1|-1000.00|0.00|4"}));
}

TEST_F(CarryForwardTest, BalanceDateFallsBackToOldCalendarThenYear) {
    Seed({{"1001", "现金"}});
    ZwCarryAccounts(CZwSubt::ledgerMode, &db, next.get());
    Line("1001", 1, 10, 0);
    const struct {
        const char* oldFirstDay;
        const char* expected;
    } cases[] = {{"20051226", "20051226"}, {"", "20070101"}};
    // With the new file's first day blank, the old file's date is used; once that is blank as
    // well, the date becomes 1 January of the year passed in. The second round also replaces the
    // row of the first.
    next->execute("Update SysCsTab Set CsVal='' Where Cs=4 And CsN=1", platform::dbFailOnError);
    for (const auto& c : cases) {
        Sql("Update SysCsTab Set CsVal=" + platform::sqlQuote(c.oldFirstDay) + " Where Cs=4 And CsN=1");
        ZwCarryBalances(CZwSubt::ledgerMode, &db, next.get(), 2007);
        EXPECT_EQ(NewRows("Select T From P0"), Strings{c.expected}) << c.oldFirstDay;
    }
}

TEST_F(CarryForwardTest, AccountWithSubAccountsInTheNewChartCarriesNothing) {
    Seed({{"1001", "现金"}});
    Line("1001", 1, 500, 0);
    next->execute(
        "Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) Values"
        "('1001','现金',1,'0','0','','0',0,0,'','',''),('1001-01','人民币',2,'0','0','','0',0,0,'','','')",
        platform::dbFailOnError);
    // The new chart splits 1001 into a sub-account, and the old balance of 500 does not say where
    // it belongs, so no opening row is written.
    ZwCarryBalances(CZwSubt::ledgerMode, &db, next.get(), 2007);
    EXPECT_TRUE(Openings().empty());
}

TEST_F(CarryForwardTest, FailureMidwayLeavesTheNewFileAsItWas) {
    Seed({{"1001", "现金"}, {"1002", "银行存款"}});
    ZwCarryAccounts(CZwSubt::ledgerMode, &db, next.get());
    Line("1001", 1, 100, 0);
    Line("1002", 1, 200, 0);
    next->execute(
        "Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT) Values('20070101','',0,'旧','1001',1,77,0,'4','01')",
        platform::dbFailOnError);
    // The second account's insert is refused by the engine after the first has been written.
    next->execute(
        "Create Trigger refuse Before Insert On P0 When new.KNO='1002' Begin Select Raise(Abort,'no'); End",
        platform::dbFailOnError);
    // Holds the old opening of 77 for 1001, which the carry replaces with 100 before 1002 fails.
    // Equality afterwards therefore needs the replaced row back, not just the new one gone.
    const Strings before = Openings();
    EXPECT_THROW(ZwCarryBalances(CZwSubt::ledgerMode, &db, next.get(), 2007), platform::SqlError);
    EXPECT_EQ(Openings(), before);
    EXPECT_EQ(next->transactionDepth(), 0);
}

TEST_F(CarryForwardTest, LatestRateIsCarriedWithItsOldDate) {
    Sql("Insert Into Wbt(WNO,NA,HO) Values('01','美元','1002'),('02','日元','1003')");
    Sql("Insert Into Wbr(WNO,T,MY1,MY2) Values('01','20060601',8.1,8.0),('01','20061201',7.8,7.7),"
        "('02','20061201',0.07,0.06)");
    next->execute("Insert Into Wbt(WNO,NA,HO) Values('01','美元','1002')", platform::dbFailOnError);
    next->execute("Insert Into Wbr(WNO,T,MY1,MY2) Values('01','20061201',1,1)", platform::dbFailOnError);
    ZwCarryExchangeRates(&db, next.get(), record);
    // Of the two rates for 01 the later, 7.80, is taken and overwrites the 1.00 stored under the
    // same date. 02 is unknown to the new file and gets no rate, though its progress text is still
    // reported.
    EXPECT_EQ(NewRows("Select WNO,T,printf('%.2f',MY1),printf('%.2f',MY2) From Wbr Order By WNO,T"),
              (Strings{"01|20061201|7.80|7.70"}));
    EXPECT_EQ(progress, (Strings{"结转外币汇率：01", "结转外币汇率：02"}));
}

}  // namespace
