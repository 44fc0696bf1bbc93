#include <gtest/gtest.h>

#include "core/fixed_text.h"
#include "generator/pz_maker_run.h"
#include "generator_fixture.h"

namespace generatortest {
namespace {

// A run whose choosers answer with a fixed key text (empty: the user cancels).
class ChosenRun : public CPzMakerRun {
  public:
    ChosenRun(CPzMaker& maker, CDaoDatabase* source, std::string key)
        : CPzMakerRun(maker, source), chosen_(std::move(key)) {}

  protected:
    bool ChooseDocuments() override { return Choose(); }
    bool ChooseSettlements() override { return Choose(); }
    bool ChooseCostMonth() override { return Choose(); }

  private:
    bool Choose() {
        m_strKey = chosen_;
        return !chosen_.empty();
    }
    std::string chosen_;
};

struct GeneratorRun : GeneratorTest {
    std::unique_ptr<CPzMaker> maker;

    void Relate(int rn, PzRelation relation) {
        CPzMaker m;
        m.Init(&db);
        relation.resize(6);
        ASSERT_TRUE(CPzMakerKno(m).Insert(0, rn, relation));
    }
    void Line(const char* gno, const char* yw, const char* cno, const char* kno, const char* fno, int f,
              double my, double mys, double tax, const char* ptt = "") {
        Src(std::string("Insert Into P3(Rn,GNO,Yw,PTT,CNO,KNO,FNO,F,MY,MYS,Tax) Values(1,'") + gno + "','" +
            yw + "','" + ptt + "','" + cno + "','" + kno + "','" + fno + "'," + std::to_string(f) + "," +
            FixedText(my, 6) + "," + FixedText(mys, 6) + "," + FixedText(tax, 6) + ")");
    }
    // Runs the generator kind on the key; the lines as "summary account F amount".
    Strings Run(int kind, const std::string& key, int expected = 1) {
        Sql("Delete From SysCsTab Where Cs=9131");
        Sql("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9131,1,'在使用凭证生成器索引','" +
            std::to_string(kind) + "')");
        maker = std::make_unique<CPzMaker>();
        maker->Init(&db);
        std::unique_ptr<CDaoDatabase> opened;
        EXPECT_TRUE(maker->OpenCurrentSource(opened));
        ChosenRun run(*maker, opened.get(), key);
        EXPECT_EQ(run.Run(), expected);
        Strings out;
        for (const CPzLine& l : run.Lines()) {
            out.push_back(l.m_strSummary + " " + l.m_strAccount + " " + std::to_string(l.m_nDirection) + " " +
                          FixedText(l.m_dAmount, 2));
        }
        return out;
    }
};

TEST_F(GeneratorRun, APurchaseBooksStockTaxAndPayableByTheFirstMatchingRelation) {
    Relate(0, {"1243-01", "A", "01"});
    Relate(0, {"1243-02", "", ""});
    Relate(4, {"2001", ""});
    Relate(6, {"2121", "K1"});
    Line("000001", "0", "A", "01-001", "K1", 1, 100, 0, 17);
    Line("000002", "0", "B", "02", "K1", 1, 50, 0, 8.5);
    Line("000002", "0", "A", "012", "K1", 1, 5, 0, 0);  // 012 is not within 01
    EXPECT_EQ(Run(0, "0000010000027"),
              (Strings{"购进 1243-01 1 100.00", "购进 1243-02 1 55.00", "应付购货款 2121 -1 155.00"}));
    // Input tax booked apart: the payable then carries the tax as well.
    Src("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(1,2,'','0')");
    EXPECT_EQ(Run(0, "000001000002"), (Strings{"购进 1243-01 1 100.00", "购进 1243-02 1 55.00",
                                               "进项税 2001 1 25.50", "应付购货款 2121 -1 180.50"}));
    EXPECT_TRUE(Run(0, "", 0).empty());  // cancelled
}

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
    Line("000009", "2", "A", "01-001", "R1", -1, 80, 100, 0, "03");
    EXPECT_EQ(Run(2, "03"), (Strings{"内部调拨转入 1002-01 1 100.00", "内部调拨转出 1243-01 -1 80.00",
                                     "进销差价 1002-02 -1 20.00"}));
    EXPECT_TRUE(Run(2, "04", 0).empty());
    EXPECT_EQ(prompt.lastText(), "本月无此类存货单据!");
}

TEST_F(GeneratorRun, AReceiptBooksMoneyAgainstTheReceivable) {
    Relate(7, {"1002-01", "K2"});
    Relate(8, {"1001", ""});
    Src("Insert Into MoneySheet(JNO,Yw,GNo,FNO,KNO,My) Values('000008','1','1','K2','X1',60),"
        "('000008','1','2','K2','X1',40),('000008','0','3','K2','X1',7)");
    EXPECT_EQ(Run(8, "000008"), (Strings{"收货款 1001 1 100.00", "收货款 1002-01 -1 100.00"}));
}

// The run checks the lines it makes, not the fields alone: sums of two fields, a difference, and the
// lines of several documents merged on one account must each fit a voucher's amount cell; an amount
// stored as text or bytes would read as 0. Each is refused by document and field, and nothing is
// handed on.
TEST_F(GeneratorRun, LinesAVoucherCannotHoldAreRefusedByDocumentAndField) {
    Relate(0, {"1243-02", "", ""});
    Relate(4, {"2171", ""});
    Relate(6, {"2121", ""});
    Relate(9, {"1002-01", ""});
    Relate(10, {"1002-02", ""});
    Relate(7, {"1131", ""});
    Relate(8, {"1001", ""});
    // Input tax booked apart, the payable with the tax.
    Src("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(1,2,'','0'),(1,7,'','1')");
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

TEST(CompactLines, DropsNoAmountsThenMergesAccountAndDirection) {
    auto line = [](const char* account, int f, double amount, const char* summary) {
        CPzLine l;
        l.m_strAccount = account;
        l.m_nDirection = f;
        l.m_dAmount = amount;
        l.m_strSummary = summary;
        return l;
    };
    std::vector<CPzLine> lines = {line("1001", 1, 0.00001, "a"), line("1001", 1, 0.00002, "b"),
                                  line("1002", 1, 5, "c"), line("1001", -1, 3, "d"), line("1001", 1, 7, "e")};
    EXPECT_EQ(CPzMakerRun::CompactLines(lines),
              (std::vector<std::size_t>{CPzMakerRun::kDropped, 0, 1, 2, 0}));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].m_strSummary, "b");
    EXPECT_DOUBLE_EQ(lines[0].m_dAmount, 7.00002);
    EXPECT_EQ(lines[1].m_strAccount, "1002");
    EXPECT_EQ(lines[2].m_nDirection, -1);
}

}  // namespace
}  // namespace generatortest
