/*
 * Runs the voucher generators against relations and source rows and compares the resulting voucher
 * lines and prompts. A line comes back as a text, an account, a direction (1 debit, -1 credit) and
 * an amount. Relations are entered before Run, because they decide by category and codes which
 * account takes an amount; the first argument of Run picks the generator, the second the documents
 * or the month. Where a run is to yield no line, its third argument is 0. The last test needs no
 * database and checks only how finished lines are dropped and merged.
 */
#include <gtest/gtest.h>

#include <functional>

#include "generator_run_fixture.h"

namespace generatortest {
namespace {

// Item 01-001 in warehouse A fits both stock relations, yet it is booked once, to 1243-01.
// Warehouse B and item 012 fit only the relation with empty codes, so 1243-02 gets 50 + 5 = 55.
TEST_F(GeneratorRun, APurchaseBooksStockTaxAndPayableByTheFirstMatchingRelation) {
    Relate(0, {"1243-01", "A", "01"});
    Relate(0, {"1243-02", "", ""});
    Relate(4, {"2001", ""});
    Relate(6, {"2121", "K1"});
    Line("000001", "0", "A", "01-001", "K1", 1, 100, 0, 17);
    Line("000002", "0", "B", "02", "K1", 1, 50, 0, 8.5);
    Line("000002", "0", "A", "012", "K1", 1, 5, 0, 0);  // 012 is not within 01
    // The key is a string of six-character document numbers, and the odd 7 at its end changes
    // nothing. Tax is not booked here, so the payable is 100 + 55 = 155.
    EXPECT_EQ(Run(0, "0000010000027"),
              (Strings{"购进 1243-01 1 100.00", "购进 1243-02 1 55.00", "应付购货款 2121 -1 155.00"}));
    // Input tax booked apart: the payable then carries the tax as well.
    Src("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(1,2,'','0')");
    // The tax of 17 + 8.5 = 25.50 goes to the category 4 account and the payable rises to 155 +
    // 25.50 = 180.50, so debit and credit stay equal.
    EXPECT_EQ(Run(0, "000001000002"), (Strings{"购进 1243-01 1 100.00", "购进 1243-02 1 55.00",
                                               "进项税 2001 1 25.50", "应付购货款 2121 -1 180.50"}));
    EXPECT_TRUE(Run(0, "", 0).empty());  // cancelled
}

// Both lines belong to account 1243-02 but are not netted to 10: a gain and a loss keep a line
// each because their directions differ.
TEST_F(GeneratorRun, GainAndLossSplitsByTheLinesDirection) {
    Relate(0, {"1243-02", "", ""});
    Line("000006", "5", "A", "01-001", "", 1, 30, 0, 0);
    Line("000006", "5", "A", "01-002", "", -1, 20, 0, 0);
    EXPECT_EQ(Run(5, "000006"), (Strings{"处理存货损溢 1243-02 1 30.00", "处理存货损溢 1243-02 -1 20.00"}));
}

TEST_F(GeneratorRun, AnInternalTransferBalancesAndAnEmptyMonthIsReported) {
    Relate(0, {"1243-01", "", ""});
    Relate(9, {"1002-01", "R1"});
    Relate(10, {"1002-02", ""});
    // Cost is 80 and the sales amount 100: category 9 is debited with 100, stock credited with 80,
    // and the difference of 20 credited through category 10.
    Line("000009", "2", "A", "01-001", "R1", -1, 80, 100, 0, "03");
    // This generator takes a month as its key, matched by the last argument of Line, not a list of
    // documents.
    EXPECT_EQ(Run(2, "03"), (Strings{"内部调拨转入 1002-01 1 100.00", "内部调拨转出 1243-01 -1 80.00",
                                     "进销差价 1002-02 -1 20.00"}));
    EXPECT_TRUE(Run(2, "04", 0).empty());
    EXPECT_EQ(prompt.lastText(), "本月无此类存货单据!");
}

TEST_F(GeneratorRun, AReceiptBooksMoneyAgainstTheReceivable) {
    Relate(7, {"1002-01", "K2"});
    Relate(8, {"1001", ""});
    // The rows with Yw '1' add up to 60 + 40 = 100 on both sides; the row of 7 has Yw '0' and must
    // stay out.
    Src("Insert Into MoneySheet(JNO,Yw,GNo,FNO,KNO,My) Values('000008','1','1','K2','X1',60),"
        "('000008','1','2','K2','X1',40),('000008','0','3','K2','X1',7)");
    EXPECT_EQ(Run(8, "000008"), (Strings{"收货款 1001 1 100.00", "收货款 1002-01 -1 100.00"}));
}

// The run checks the lines it makes, not the fields alone: sums of two fields, a difference, and the
// lines of several documents merged on one account must each fit a voucher's amount cell; an amount
// stored as text or bytes would read as 0. Each is refused by document and field, and nothing is
// handed on.
TEST_F(GeneratorRun, LinesAVoucherCannotHoldAreRefusedByDocumentAndField) {
    // Empty codes cover every item and partner, so no line is left out for want of a relation and
    // only the amounts decide each case.
    Relate(0, {"1243-02", "", ""});
    Relate(4, {"2171", ""});
    Relate(6, {"2121", ""});
    Relate(9, {"1002-01", ""});
    Relate(10, {"1002-02", ""});
    Relate(7, {"1131", ""});
    Relate(8, {"1001", ""});
    // Input tax booked apart, the payable with the tax.
    Src("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(1,2,'','0'),(1,7,'','1')");
    // The amounts are spliced in as raw SQL for MY, MYS and Tax, which lets a case store text,
    // bytes, Null or an infinite number.
    const auto purchase = [](const char* gno, const char* amounts) {
        return std::string("Insert Into P3(Rn,GNO,Yw,PTT,CNO,KNO,FNO,F,MY,MYS,Tax) Values(1,'") + gno +
               "','0','03','A','01','K1',1," + amounts + ")";
    };
    const auto transfer = [](const char* amounts) {
        return std::string(
                   "Insert Into P3(Rn,GNO,Yw,PTT,CNO,KNO,FNO,F,MY,MYS,Tax) Values(1,'000009','2','03',"
                   "'A','01','R1',-1,") +
               amounts + ",0)";
    };
    // At most 14 integer digits fit. 9e13 of cost and 9e13 of tax each fit, but their sum of
    // 1.8e14 has 15 digits; 49999999999999.98 + 50000000000000 = 99999999999999.98 still fits.
    const std::string beyond = "超出凭证金额的范围（整数最多14位），不能生成凭证！";
    const struct Case {
        const char* name;
        int kind;
        const char* key;
        Strings rows;
        std::string refusal;  // "" when the lines are handed on
    } cases[] = {
        {"payable of cost and tax",
         0,
         "000001",
         {purchase("000001", "9e13,0,9e13")},
         "单据：“000001”的成本金额（MY）、税额（TAX）记入科目“2121”贷方的金额" + beyond},
        {"two documents on one account",
         0,
         "000001000002",
         {purchase("000001", "6e13,0,0"), purchase("000002", "6e13,0,0")},
         "单据：“000001”、“000002”的成本金额（MY）记入科目“1243-02”借方的金额" + beyond},
        {"a cost beyond any number",
         0,
         "000001",
         {purchase("000001", "1e999,0,0")},
         "单据：“000001”的成本金额（MY）记入科目“1243-02”借方的金额" + beyond},
        {"price difference far below zero",
         2,
         "03",
         {transfer("9e13,-9e13")},
         "单据：“000009”的成本金额（MY）、销售金额（MYS）记入科目“1002-02”贷方的金额" + beyond},
        {"payable at the limit", 0, "000001", {purchase("000001", "49999999999999.98,0,50000000000000")}, ""},
        {"cost stored as NaN",
         0,
         "000001",
         {purchase("000001", "'NaN',0,10")},
         "单据：“000001”的成本金额（MY）不是数值，不能生成凭证！"},
        {"tax stored as letters",
         0,
         "000001",
         {purchase("000001", "10,0,'abc'")},
         "单据：“000001”的税额（TAX）不是数值，不能生成凭证！"},
        {"cost an empty text",
         0,
         "000001",
         {purchase("000001", "'',0,10")},
         "单据：“000001”的成本金额（MY）不是数值，不能生成凭证！"},
        {"retail amount stored as bytes",
         2,
         "03",
         {transfer("10,X'00FF'")},
         "单据：“000009”的销售金额（MYS）不是数值，不能生成凭证！"},
        {"settlement stored as letters",
         8,
         "000008",
         {"Insert Into MoneySheet(JNO,Yw,GNo,FNO,KNO,My) Values('000008','1','1','K2','X1','abc')"},
         "单据：“000008”的结算金额（My）不是数值，不能生成凭证！"},
        {"no sales amount in a purchase", 0, "000001", {purchase("000001", "10,Null,1")}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the source rows are cleared between cases; the relations and settings made above
        // serve them all.
        Src("Delete From P3");
        Src("Delete From MoneySheet");
        for (const std::string& row : c.rows)
            Src(row);
        prompt.clear();
        const Strings lines = Run(c.kind, c.key, c.refusal.empty() ? 1 : 0);
        EXPECT_EQ(lines.empty(), !c.refusal.empty());
        EXPECT_EQ(prompt.lastText(), c.refusal);
    }
}

// Lines within no relation stay out of the voucher, and the run says so before handing the rest on:
// which documents, fields and amount, which category and codes. A run left with no line names its
// documents.
TEST_F(GeneratorRun, LinesLeftOutAreToldByDocumentFieldCategoryAndCode) {
    // Apart from category 1, whose empty code covers everything, these relations are narrow on
    // purpose, so that warehouse B, customer 9 and money account X2 fall outside them.
    Relate(0, {"1243-01", "A", "01"});
    Relate(1, {"5101", ""});
    Relate(6, {"2121", "K1"});
    Relate(7, {"1131", "K2"});
    Relate(8, {"1001", "X1"});
    const std::string unbalanced =
        "\n凭证可能不平衡，请在“设置凭证生成器的数据关联”中补充关联（完备性检测可查出缺少的关联）。";
    const std::string emptyPurchase =
        "Insert Into P3(Rn,GNO,Yw,CNO,KNO,FNO,F,MY,MYS,Tax) Values(1,'000003','0','A','01-001','K1',1,Null,"
        "Null,Null)";
    // Lines left out under the same category and codes are told as one sum: 602.41 + 97.59 =
    // 700.00 for the two documents with warehouse B and item 02.
    const struct Case {
        const char* name;
        int kind;
        const char* key;
        // A function rather than SQL text, so that a case can use the fixture's Line as well as
        // Src; it runs only after the tables are cleared.
        std::function<void()> rows;
        Strings lines;
        std::string told;
    } cases[] = {
        {"a sale to a customer of no relation",
         6,
         "000002",
         [&] { Line("000002", "1", "A", "01-001", "9", -1, 0, 8873.86, 0); },
         {"销售收入 5101 -1 8873.86"},
         "下列单据行不在任何数据关联之内，未记入凭证：\n单据：“000002”的销售金额（MYS） 8873.86"
         "（类别“应收账款(资产类)”，客户“9”）" +
             unbalanced},
        {"a loss of a warehouse and item of no relation, in two documents",
         5,
         "000006000007",
         [&] {
             Line("000006", "5", "A", "01-001", "", 1, 30, 0, 0);
             Line("000006", "5", "B", "02", "", -1, 602.41, 0, 0);
             Line("000007", "5", "B", "02", "", -1, 97.59, 0, 0);
         },
         {"处理存货损溢 1243-01 1 30.00"},
         "下列单据行不在任何数据关联之内，未记入凭证：\n单据：“000006”、“000007”的成本金额（MY） 700.00"
         "（类别“存货(资产类)”，仓库“B”，存货“02”）" +
             unbalanced},
        {"a receipt into a money account of no relation",
         8,
         "000008",
         [&] { Src("Insert Into MoneySheet(JNO,Yw,GNo,FNO,KNO,My) Values('000008','1','1','K2','X2',60)"); },
         {"收货款 1131 -1 60.00"},
         "下列单据行不在任何数据关联之内，未记入凭证：\n单据：“000008”的结算金额（My） 60.00"
         "（类别“货币资金(资产类)”，货币资金“X2”）" +
             unbalanced},
        {"a purchase of empty amounts alone",
         0,
         "000003",
         [&] { Src(emptyPurchase); },
         {},
         "单据：“000003”的金额均为空或为零，没有记入凭证。\n没有有效的凭证分录行！"},
        {"a purchase of empty amounts beside one booked",
         0,
         "000001000003",
         [&] {
             Line("000001", "0", "A", "01-001", "K1", 1, 100, 0, 0);
             Src(emptyPurchase);
         },
         {"购进 1243-01 1 100.00", "应付购货款 2121 -1 100.00"},
         "单据：“000003”的金额均为空或为零，没有记入凭证（凭证存盘后仍标记为已生成凭证）。"},
        {"everything within a relation",
         0,
         "000001",
         [&] { Line("000001", "0", "A", "01-001", "K1", 1, 100, 0, 0); },
         {"购进 1243-01 1 100.00", "应付购货款 2121 -1 100.00"},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Src("Delete From P3");
        Src("Delete From MoneySheet");
        c.rows();
        prompt.clear();
        EXPECT_EQ(Run(c.kind, c.key, c.lines.empty() ? 0 : 1), c.lines);
        // Comparing all the prompts, not just the last, also proves that a run tells everything in
        // a single message, or nothing at all.
        EXPECT_EQ(prompt.texts(), c.told.empty() ? Strings{} : Strings{c.told});
    }
}

TEST(CompactLines, DropsNoAmountsThenMergesAccountAndDirection) {
    auto line = [](const char* account, int f, double amount, const char* summary) {
        CPzLine l;
        l.m_strAccount = account;
        l.m_nDirection = f;
        l.m_dAmount = amount;
        l.m_strSummary = summary;
        return l;
    };
    // The first amount is small enough to be dropped and the second just large enough to stay; the
    // last line shares account and direction with the second.
    std::vector<CPzLine> lines = {line("1001", 1, 0.00001, "a"), line("1001", 1, 0.00002, "b"),
                                  line("1002", 1, 5, "c"), line("1001", -1, 3, "d"), line("1001", 1, 7, "e")};
    // The result gives, for each original line, its index in the shortened list or kDropped, so
    // callers can trace a merged line back to its sources.
    EXPECT_EQ(CPzMakerRun::CompactLines(lines),
              (std::vector<std::size_t>{CPzMakerRun::kDropped, 0, 1, 2, 0}));
    ASSERT_EQ(lines.size(), 3u);
    // The merged line keeps the summary of the first line that survives, "b", not that of the
    // dropped "a" or the later "e".
    EXPECT_EQ(lines[0].m_strSummary, "b");
    // 0.00002 + 7 = 7.00002; had merging come before dropping, the 0.00001 would be in the sum
    // too.
    EXPECT_DOUBLE_EQ(lines[0].m_dAmount, 7.00002);
    EXPECT_EQ(lines[1].m_strAccount, "1002");
    EXPECT_EQ(lines[2].m_nDirection, -1);
}

}  // namespace
}  // namespace generatortest
