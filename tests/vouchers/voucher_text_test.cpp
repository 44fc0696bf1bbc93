// The voucher and balance files: what is written, and what a second year file reads back.
#include "vouchers/voucher_text.h"
#include "common/query_rows.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/temp_folder.h"
#include "core/import_notes.h"
#include "core/month_calendar.h"
#include "ledger/interchange_data.h"
#include "platform/gbk.h"
#include "voucher_fixture.h"
#include "vouchers/voucher_review.h"

namespace vouchertest {
namespace {

// Builds the format description that Import hands to ReadVoucherTextFiles: the account structure,
// then a file name, a field count and a field list for the vouchers and again for the balances.
// The counts 18 and 22 must agree with the arrays and the loop bounds, and the names must stay in
// column order, because a name's place in its array is written out as its column.
std::string Description() {
    // The structure 4,2 says the same as chart.widths in ImportTest: four digits, then two. With
    // it the 100201 of an exported file can be split into 1002 and a sub-account 01.
    std::string text = "[科目]\n科目结构=4,2\n[凭证]\n文件名=凭证.txt\n字段数=18\n";
    const char* voucherFields[] = {"期间",     "凭证日期", "凭证字",   "凭证号",   "摘要",     "科目代码",
                                   "货币代码", "汇率",     "原币金额", "借方金额", "贷方金额", "数量",
                                   "单价",     "制单人",   "审核人",   "过帐人",   "附单据数", "是否已过账"};
    // Columns count from 0: the first line reads 字段=期间,0,C and the last 字段=是否已过账,17,C. The voucher
    // columns are declared C throughout, amounts included.
    for (int i = 0; i < 18; ++i)
        text += std::string("字段=") + voucherFields[i] + "," + std::to_string(i) + ",C\n";
    text += "[余额]\n文件名=余额.txt\n字段数=22\n";
    const char* balanceFields[] = {"会计年度",     "会计期间",           "科目代码",
                                   "货币代码",     "原币本期借方发生额", "本位币本期借方发生额",
                                   "本期借方数量", "原币本期贷方发生额", "本位币本期贷方发生额",
                                   "本期贷方数量", "原币期末借方余额",   "本位币期末借方余额",
                                   "期末借方数量", "原币期末贷方余额",   "本位币期末贷方余额",
                                   "期末贷方数量", "原币期初借方余额",   "本位币期初借方余额",
                                   "期初借方数量", "原币期初贷方余额",   "本位币期初贷方余额",
                                   "期初贷方数量"};
    // Runs from 字段=会计年度,0,N to 字段=期初贷方数量,21,N. Here even the account code is declared N, unlike in
    // the voucher list.
    for (int i = 0; i < 22; ++i)
        text += std::string("字段=") + balanceFields[i] + "," + std::to_string(i) + ",N\n";
    return text;
}

// The exporters are given a database but no path, and the tests open the files by bare name. Each
// test therefore works inside a temporary folder, where the written and the read file are the same
// one and tests do not meet each other's files.
struct TextTest : VoucherTest {
    test::TempFolder folder{"txt"};
    // Initialized while the fixture is constructed, before SetUp changes directory. Read any
    // later, it would name the temporary folder itself.
    std::filesystem::path previous = std::filesystem::current_path();

    void SetUp() override {
        VoucherTest::SetUp();
        std::filesystem::current_path(folder.path());
        // Operator 101 is the one who reviews in SourceVouchers, so 101 stands in the reviewer and
        // poster columns of the exported lines, beside 102 as maker.
        ASSERT_TRUE(set.logOn("101"));
    }
    // Goes back before the fixture's members are destroyed, so the temporary folder is no longer
    // the working directory when its object ends.
    void TearDown() override { std::filesystem::current_path(previous); }

    // Looks for CRLF in the raw bytes because the split lines no longer show how they ended. The
    // check is an EXPECT, since an ASSERT cannot stand in a function that returns a value.
    static Strings FileLines(const char* name) {
        std::ifstream in(name, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        EXPECT_NE(bytes.find("\r\n"), std::string::npos) << name;
        return ledger::LinesOf(*ledger::ReadGbTextFile(name));
    }
    // Test texts are UTF-8 in the source and GB18030 in the file. Binary mode keeps the \r\n of
    // the text as it is; text mode on Windows would make \r\r\n of it.
    static void Write(const char* name, const std::string& utf8) {
        std::ofstream(name, std::ios::binary) << platform::toGb18030(utf8);
    }

    // Month 01: 记01 reviewed (two lines, one summary with a quote), 记02 unreviewed on the quantity
    // account; month 02: 记01 reviewed. An opening balance on 1001.
    void SourceVouchers() {
        Classes({"记"});
        // An opening balance is a row without voucher number, with line number 0 and the summary
        // 年初余额. The balance test finds its 1000 again as the opening debit of 1001 in month 1.
        Sql("Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT) "
            "Values('20060101','',0,'年初余额','1001',1,1000,0,'4','01')");
        Voucher("01", "记01", "102", {Line("1001", 1, 300, "收'李'款"), Line("2001", -1, 300, "应付")});
        // The amount 100 for a quantity of 5 gives the unit price 20.000000 in the voucher file.
        // No review follows for this voucher, so it is exported with a last column of 0 and adds
        // nothing to the balance file.
        Voucher("01", "记02", "102", {Line("1002-01", 1, 100), Line("1403", -1, 100, "出库", 5)});
        Voucher("02", "记01", "102", {Line("1002-02", 1, 40), Line("5101", -1, 40)});
        std::string message;
        // The message is streamed so that a refused review tells its reason. A failed ASSERT
        // leaves this helper but not the test that called it, so later mismatches may be its
        // consequence.
        ASSERT_EQ(ReviewVoucher(message, "01", "记01", &db), 1) << message;
        ASSERT_EQ(ReviewVoucher(message, "02", "记01", &db), 1) << message;
    }
};

TEST_F(TextTest, VoucherFileHoldsEveryLineInFileForm) {
    SourceVouchers();
    ExportVouchersText(&db);
    // Class and number stand together in the number column (记01) while the class column before it
    // stays empty. Account 1002-01 loses its dash and becomes 100201, and the quote marks in the
    // first summary must come out single, as they were entered.
    EXPECT_EQ(FileLines(kVoucherTextFile),
              (Strings{"01\t20060110\t\t记01\t收'李'款\t1001\t\t0.000000\t0.000000\t300.00\t0.00\t0.000000\t"
                       "0.000000\t102\t101\t101\t0\t1",
                       "01\t20060110\t\t记01\t应付\t2001\t\t0.000000\t0.000000\t0.00\t300.00\t0.000000\t"
                       "0.000000\t102\t101\t101\t0\t1",
                       "01\t20060110\t\t记02\t摘要\t100201\t\t0.000000\t0.000000\t100.00\t0.00\t0.000000\t"
                       "0.000000\t102\t\t\t0\t0",
                       "01\t20060110\t\t记02\t出库\t1403\t\t0.000000\t0.000000\t0.00\t100.00\t5.000000\t"
                       "20.000000\t102\t\t\t0\t0",
                       "02\t20060210\t\t记01\t摘要\t100202\t\t0.000000\t0.000000\t40.00\t0.00\t0.000000\t"
                       "0.000000\t102\t101\t101\t0\t1",
                       "02\t20060210\t\t记01\t摘要\t5101\t\t0.000000\t0.000000\t0.00\t40.00\t0.000000\t"
                       "0.000000\t102\t101\t101\t0\t1"}));
}

TEST_F(TextTest, BalanceFileCarriesClosingIntoOpeningAndSumsSubAccounts) {
    SourceVouchers();
    ExportBalancesText(&db);
    const Strings lines = FileLines(kBalanceTextFile);
    // Seven accounts over twelve months make 84 lines, although vouchers stand in two months only:
    // a month without entries still has its line for an account.
    ASSERT_EQ(lines.size(), 7u * 12u);
    // Returns the figures behind a line's first four columns. The heads passed in end in a tab
    // because the currency column is empty; the tab added here closes that column, so 22 - 4 = 18
    // values remain. When no line matches, the empty list makes the comparison fail instead of the
    // test crash.
    const auto values = [&](const std::string& head) {
        for (const std::string& line : lines)
            if (line.rfind(head + "\t", 0) == 0) return ledger::SplitAt(line.substr(head.size() + 1), '\t');
        return Strings{};
    };
    const auto zeros = [](int n) { return Strings(static_cast<std::size_t>(n), "0.000000"); };
    // Joins runs of zeros and single figures into one expected line. The lengths must add up to
    // 18, as in 4 + 1 + 5 + 1 + 7 for 2001 in month 1, where value 4 (from 0) is the month's
    // credit and value 10 the closing credit.
    auto concat = [](std::initializer_list<Strings> parts) {
        Strings all;
        for (const Strings& p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    // 2001 closes month 1 with 300 on the credit side and opens month 2 with it.
    EXPECT_EQ(values("2006\t1\t2001\t"),
              concat({zeros(4), {"300.000000"}, zeros(5), {"300.000000"}, zeros(7)}));
    // Month 2 has no entry on 2001: the 300 stands as closing credit (value 10) and as opening
    // credit (value 16), with nothing incurred.
    EXPECT_EQ(values("2006\t2\t2001\t"),
              concat({zeros(10), {"300.000000"}, zeros(5), {"300.000000"}, zeros(1)}));
    // 1001: opening 1000, plus 300 incurred; 1002 holds only its reviewed sub-account line of month 2.
    EXPECT_EQ(
        values("2006\t1\t1001\t"),
        concat({zeros(1), {"300.000000"}, zeros(5), {"1300.000000"}, zeros(5), {"1000.000000"}, zeros(4)}));
    // The 40 entered on 1002-02 is summed into its parent. The opening debit stays 0 because the
    // 100 on 1002-01 in month 1 was not reviewed.
    EXPECT_EQ(values("2006\t2\t1002\t"),
              concat({zeros(1), {"40.000000"}, zeros(5), {"40.000000"}, zeros(10)}));
}

// Adds a second account set as the target beside the source set of the base fixture. Tests write
// files from the source or by hand, run Import against the target and read its tables back. The
// chart tells the reader the year, the account codes and the month limits, so it must agree with
// the accounts put into the target in SetUp.
struct ImportTest : TextTest {
    test::AccountSet target{app};
    // A reference into target, so it has to be declared after it.
    CDaoDatabase& tdb = target.db();
    InterchangeChart chart;

    void SetUp() override {
        TextTest::SetUp();
        UpdateLedgerSchema(&tdb);
        chart.year = 2006;
        chart.widths = {4, 2};
        // The sub-accounts are 1002-1 and 1002-2 here but 1002-01 and 1002-02 in the source. An
        // exported 100201 must still find 1002-1, so the import cannot compare codes as plain
        // text.
        for (const char* code : {"1001", "1002", "1002-1", "1002-2", "1403", "2001", "5101"}) {
            tdb.execute(
                std::string("Insert Into SUBT(KNO,NA,CLAS,FZ,FZN) Values('") + code + "','科目',1,'0','')",
                platform::dbFailOnError);
            // 1002 is the one account here with others below it, so it alone is no leaf; voucher
            // lines on it are refused and balance lines on it are passed over.
            chart.accounts[code].leaf = std::string(code) != "1002";
        }
        const CKwMonthArray calendar;
        // Pushed in month order, January first, so index 0 belongs to month 1. The limits come
        // from the target's own calendar.
        for (int month = 1; month <= 12; ++month) {
            chart.firstDays.push_back(calendar.GetMonthDate(&tdb, month, false));
            chart.lastDays.push_back(calendar.GetMonthDate(&tdb, month, true));
        }
    }
    Strings TargetRows(const std::string& sql) { return test::JoinedRows(tdb, sql); }
    void TargetSql(const std::string& sql) { tdb.execute(sql, platform::dbFailOnError); }
    // Reading is given no database and storing gets the finished rows, so a refusal while reading
    // comes before StoreVoucherTextRows has been called at all.
    void Import() { StoreVoucherTextRows(ReadVoucherTextFiles(Description(), chart), &tdb); }
    // The refusal's text; "" when the import went through.
    std::string Refusal() {
        // Just InterchangeRefusal is turned into text. Another exception, such as a
        // platform::SqlError, passes through and fails the test.
        try {
            Import();
        } catch (const ledger::InterchangeRefusal& refusal) {
            return refusal.what();
        }
        return {};
    }
    static std::string VoucherLine(const char* month, const char* number, const char* account,
                                   const char* debit, const char* credit) {
        // Writes the 18 columns of one line, dated the 10th of the month. A one-character month is
        // padded for the date: "1" gives 20060110. A longer one is used as it stands, so "01月"
        // gives a date that is damaged as well.
        return std::string(month) + "\t2006" + (month[1] ? month : std::string("0") + month) + "10\t记\t" +
               number + "\t摘要\t" + account + "\t\t0\t0\t" + debit + "\t" + credit +
               "\t0\t0\tx\tx\tx\t0\t1\r\n";
    }
};

TEST_F(ImportTest, VouchersAndBalancesComeBackWithNothingLost) {
    SourceVouchers();
    ExportVouchersText(&db);
    ExportBalancesText(&db);
    // The target already holds two vouchers in month 01 and an opening row and a voucher line on 1001.
    TargetSql("Insert Into CerDir(T,TT,CER,OPP,OPN,MK) Values('20060105','01','0001','101','','0')");
    TargetSql("Insert Into CerDir(T,TT,CER,OPP,OPN,MK) Values('20060106','01','0002','101','','0')");
    TargetSql(
        "Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT) "
        "Values('20060105','0001',1,'旧','1001',1,7,0,'0','01')");
    // The imported opening balance of 1000 has to take the place of this 50, not be added to it,
    // whereas the voucher line of 7 on the same account stays.
    TargetSql(
        "Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT) "
        "Values('20060101','',0,'年初余额','1001',1,50,0,'4','01')");

    Import();

    // The year has no voucher classes: a month's vouchers follow its existing ones, numbered in the order
    // class, file number (记01 and 记02 would leave month 01's numbers broken).
    EXPECT_EQ(TargetRows("Select TT,CER,OPP,OPN,MK From CerDir Order By TT,CER"),
              (Strings{"01|0001|101||0", "01|0002|101||0", "01|0003|102|103|4", "01|0004|102||0",
                       "02|0001|102|103|4"}));
    // The credit line's quantity comes back as the store keeps it: positive, with F -1.
    EXPECT_EQ(TargetRows("Select TT,CER,RN,MRY,KNO,F,MY,NU,MK From P0 Where CER<>'' Order By TT,CER,RN"),
              (Strings{"01|0001|1|旧|1001|1|7.0|0.0|0", "01|0003|1|收'李'款|1001|1|300.0|0.0|4",
                       "01|0003|2|应付|2001|-1|300.0|0.0|4", "01|0004|1|摘要|1002-1|1|100.0|0.0|0",
                       "01|0004|2|出库|1403|-1|100.0|5.0|0", "02|0001|1|摘要|1002-2|1|40.0|0.0|4",
                       "02|0001|2|摘要|5101|-1|40.0|0.0|4"}));
    EXPECT_EQ(TargetRows("Select KNO,F,MY,MK,TT From P0 Where CER='' Order By KNO"),
              (Strings{"1001|1|1000.0|4|01"}));
    // The file names 101 as reviewer, yet the imported vouchers carry 103; this operator must
    // exist in the target under the name 复核员.
    EXPECT_EQ(TargetRows("Select NA From OPR Where OPNO='103'"), Strings{"复核员"});
}

TEST_F(ImportTest, LinesOfOneMonthClassAndNumberMakeOneVoucher) {
    // Number 7 is used in months 3 and 4 and must give two vouchers. Within month 3 the lines
    // differ in date and in attachments (2 and 5), and the first line decides: 20060310 and 2.
    Write(kVoucherTextFile,
          "3\t20060310\t记\t7\t甲\t1001\t\t0\t0\t10\t0\t0\t0\tx\tx\tx\t2\t1\r\n"
          "3\t20060311\t记\t7\t乙\t2001\t\t0\t0\t0\t10\t0\t0\tx\tx\tx\t5\t1\r\n"
          "4\t20060410\t记\t7\t丙\t1001\t\t0\t0\t10\t0\t0\t0\tx\tx\tx\t0\t1\r\n"
          "4\t20060410\t记\t7\t丁\t2001\t\t0\t0\t0\t10\t0\t0\tx\tx\tx\t0\t1\r\n");
    Write(kBalanceTextFile, "");
    Import();
    EXPECT_EQ(TargetRows("Select TT,CER,T,PN From CerDir Order By TT"),
              (Strings{"03|0001|20060310|2", "04|0001|20060410|0"}));
    EXPECT_EQ(TargetRows("Select MRY,RN From P0 Order By TT,RN"), (Strings{"甲|1", "乙|2", "丙|1", "丁|2"}));
}

TEST_F(ImportTest, AFailureLeavesNothingImported) {
    Write(kVoucherTextFile,
          VoucherLine("1", "1", "1001", "10", "0") + VoucherLine("1", "1", "2001", "0", "10"));
    Write(kBalanceTextFile, "");
    // The trigger stops the row on 2001 and lets the one on 1001 pass, so the failure falls inside
    // a voucher. The head and the other line must go with it, which holds when the whole import is
    // one transaction.
    TargetSql(
        "Create Trigger refuse Before Insert On P0 When NEW.KNO='2001' Begin Select Raise(Abort,'x'); End");
    EXPECT_THROW(Import(), platform::SqlError);
    EXPECT_EQ(TargetRows("Select Count(*) From CerDir"), Strings{"0"});
    EXPECT_EQ(TargetRows("Select Count(*) From P0"), Strings{"0"});
    // A depth of 0 shows that the failed import has ended its transaction; one left open would
    // take in whatever is written next.
    EXPECT_EQ(tdb.transactionDepth(), 0);
}

TEST_F(ImportTest, AClosedMonthOrNumbersBeyondFourDigitsRefuseTheWholeImport) {
    // The voucher of month 2, which is open, stands before the one of month 1, which gets closed.
    // It must not be stored on its own when the later one is refused.
    Write(kVoucherTextFile,
          VoucherLine("2", "3", "1001", "10", "0") + VoucherLine("2", "3", "2001", "0", "10") +
              VoucherLine("1", "5", "1001", "10", "0") + VoucherLine("1", "5", "2001", "0", "10"));
    Write(kBalanceTextFile, "");
    TargetSql("Update SysTab Set MM=1");
    EXPECT_EQ(Refusal(), "凭证导入失败：01月份的凭证记5：本月已作月结，不能再作凭证！");
    TargetSql("Update SysTab Set MM=0");
    // Fills month 01 with the numbers 0001 to 9999: substr('000'||i,-4) takes the last four
    // characters, so 7 gives 0007 and 9999 stays 9999. The next voucher would need a fifth digit.
    TargetSql(
        "With Recursive n(i) As (Select 1 Union All Select i+1 From n Where i<9999) "
        "Insert Into CerDir(T,TT,CER) Select '20060110','01',substr('000'||i,-4) From n");
    EXPECT_EQ(Refusal(), "凭证导入失败：01月份的凭证号超过9999！");
    EXPECT_EQ(TargetRows("Select Count(*) From P0"), Strings{"0"});
    EXPECT_EQ(tdb.transactionDepth(), 0);
}

TEST_F(ImportTest, BalanceLinesOfOtherPeriodsAndParentsAreLeftOut) {
    std::string zeros14;
    for (int i = 0; i < 14; ++i)
        zeros14 += "\t0";
    // The 14 zeros fill the columns from the currency to the opening debit in original currency.
    // The debit therefore lands in column 17 (本位币期初借方余额) and the credit in column 20 (本位币期初贷方余额),
    // counted from 0.
    const auto line = [&](const char* period, const char* code, const char* debit, const char* credit) {
        return std::string("2006\t") + period + "\t" + code + zeros14 + "\t" + debit + "\t0\t0\t" + credit +
               "\t0\r\n";
    };
    // One line of three comes in: 2001 with 500 on the credit side, stored with F -1. The second
    // belongs to period 2, and the third to 1002, a parent account.
    Write(kBalanceTextFile,
          line("1", "2001", "0", "500") + line("2", "1001", "9", "0") + line("1", "1002", "9", "0"));
    Write(kVoucherTextFile, "");
    // A voucher line on a parent account is not the balance file's to remove.
    TargetSql(
        "Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT) "
        "Values('20060105','0001',1,'旧','1002',1,7,0,'0','01')");
    Import();
    EXPECT_EQ(TargetRows("Select KNO,F,MY,CER,RN,MRY,MK,TT From P0 Order By CER"),
              (Strings{"2001|-1|500.0||0|年初余额|4|01", "1002|1|7.0|0001|1|旧|0|01"}));
}

// Lines the format's readers pass over stand anywhere in another program's files: a period that reads
// as no month (a word, "合计", empty), an account left empty beside a month and a date, a year that is
// no number. What comes in is what comes without them, and the summary counts them.
TEST_F(ImportTest, LinesTheReadersPassOverAreCountedWhereverTheyStand) {
    std::string zeros14;
    for (int i = 0; i < 14; ++i)
        zeros14 += "\t0";
    const auto balance = [&](const char* year, const char* period, const char* code, const char* credit) {
        return std::string(year) + "\t" + period + "\t" + code + zeros14 + "\t0\t0\t0\t" + credit + "\t0\r\n";
    };
    // Completes a line whose first five columns are already written: account and currency empty,
    // the amounts 10 and 10, no operators. The five and these thirteen make the 18 columns.
    const std::string total = "\t\t\t0\t0\t10\t10\t0\t0\t\t\t\t0\t0\r\n";
    // A line is counted under one reason, and the period comes first: the line with 合计 as year and
    // no period counts as a period that is no month. The last line, with a good period, counts as
    // another year's, and its 700 is not taken as a repeated balance of 2001.
    Write(kBalanceTextFile, balance("2006", "合计", "2001", "500") + balance("2006", "1", "2001", "500") +
                                balance("合计", "", "", "500") + balance("2006", "1", "", "500") +
                                balance("合计", "1", "2001", "700"));
    // A passed-over line stands between the two lines of voucher 1; they must still join into one
    // balanced voucher.
    Write(kVoucherTextFile, VoucherLine("1", "1", "1001", "10", "0") + "一月\t20060110\t记\t1\t摘要" + total +
                                VoucherLine("1", "1", "2001", "0", "10") + "01\t20060131\t\t\t本月合计" +
                                total + "合计\t\t\t\t" + total + "\t\t\t\t" + total);
    // Has to exist before Import runs, because its text is read afterwards although Import is not
    // given the object.
    const CImportNotes notes;
    Import();
    EXPECT_EQ(TargetRows("Select KNO,F,MY,CER,TT From P0 Order By CER,RN"),
              (Strings{"2001|-1|500.0||01", "1001|1|10.0|0001|01", "2001|-1|10.0|0001|01"}));
    EXPECT_EQ(
        notes.text(),
        "数据文件“余额.txt”中有4行没有导入：2行的期间不是1至12月，1行的科目代码为空，1行是其他年度的。\n\n"
        "数据文件“凭证.txt”中有4行没有导入：3行的期间不是1至12月，1行的科目代码为空。\n\n");
}

TEST_F(ImportTest, DamagedLinesAreRefusedNamingFileAndLine) {
    const std::string good =
        VoucherLine("1", "1", "1001", "10", "0") + VoucherLine("1", "1", "2001", "0", "10");
    struct Case {
        const char* label;
        std::string vouchers;
        const char* refusal;
        std::string balances = {};  // "余额.txt"
    };
    std::string balance = "2006\t1\t2001";
    for (int i = 0; i < 19; ++i)
        balance += "\t0";
    balance += "\r\n";
    // The unbalanced voucher (10.01 against 10.00) is named by its first line, as the difference
    // belongs to no single line. The balance case comes with sound vouchers, so its refusal can
    // come from the balance file alone.
    const Case cases[] = {
        // A period the format's readers read as no month ("13", "一月", "合计") is passed over as they pass
        // it over; one they read as a month from its first two characters that holds more is a guess.
        {"a period read as month 1 that holds more than its digits",
         good + VoucherLine("01月", "2", "1001", "10", "0"),
         "数据文件“凭证.txt”第3行期间“01月”不是1至12月，不能导入！"},
        {"a date of another month",
         good + "1\t20060210\t记\t2\t摘要\t1001\t\t0\t0\t10\t0\t0\t0\tx\tx\tx\t0\t1\r\n",
         "数据文件“凭证.txt”第3行凭证日期“20060210”不是01月份内的日期，不能导入！"},
        {"a parent account", good + VoucherLine("1", "2", "1002", "10", "0"),
         "数据文件“凭证.txt”第3行科目“1002”有下级科目，凭证不能记在它上面，不能导入！"},
        {"an unknown account", good + VoucherLine("1", "2", "9900", "10", "0"),
         "数据文件“凭证.txt”第3行科目代码“9900”不在会计科目中，不能导入！"},
        {"an amount beyond fourteen digits",
         good + VoucherLine("1", "2", "1001", "100000000000000000000", "0"),
         "数据文件“凭证.txt”第3行借方金额“100000000000000000000”不是14位整数、2位小数以内的数，不能导入！"},
        {"an unbalanced voucher",
         good + VoucherLine("1", "2", "1001", "10.01", "0") + VoucherLine("1", "2", "2001", "0", "10"),
         "数据文件“凭证.txt”第3行起的凭证（01月份记2）借方合计10.01与贷方合计10.00不等，不能导入！"},
        {"a balance line twice", good, "数据文件“余额.txt”第2行科目“2001”01月份的余额重复，不能导入！",
         balance + balance},
    };
    // Both files are written anew for each case, so nothing of the case before remains, and the
    // count of 0 shows that the two sound lines were not stored either.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Write(kBalanceTextFile, c.balances);
        Write(kVoucherTextFile, c.vouchers);
        EXPECT_EQ(Refusal(), c.refusal);
        EXPECT_EQ(TargetRows("Select Count(*) From P0"), Strings{"0"});
    }
}

}  // namespace
}  // namespace vouchertest
