// The account books document on a year file: which book an account gets, the year-end line, the
// month lines of a parent account, the multi-column book and the two-line captions of its columns.
#include <algorithm>
#include <filesystem>

#include "sanl_fixture.h"

namespace bookstest {
namespace {

using namespace sanl_column;
using Strings = std::vector<std::string>;

// One account for each choice: a top-level leaf, a third-level leaf, a currency leaf, a parent,
// and a list of two accounts. Parents and lists open as summary books without detail, and a list
// has no account name to show.
TEST_F(SanLTest, TheAccountChoosesKindTitleAndCaptions) {
    Accounts({{"1001"}, {"1001-01"}, {"1001-01-02"}, {"1002"}, {"1002-01"}, {"1003"}});
    // FZ '2' makes 1002-01 a currency account, and its FZN '01' is the key of the WBT row below,
    // whose name 美元 becomes the auxiliary caption.
    Sql("Update SUBT Set FZ='2',FZN='01' Where KNO='1002-01'");
    Sql("Insert Into WBT(WNO,NA,HO) Values('01','美元','')");
    struct Case {
        const char* account;
        const char* start;
        const char* end;
        int kind;
        const char* title;
        const char* name;
        const char* aux;
        int summary;
        int detail;
        const char* period;
    };
    // Equal start and end months give a caption with one month, as for 03 to 03; otherwise both
    // ends are named. The title follows the depth of the code, so 1001-01-02 is a third-level book
    // and its name lists the whole path.
    const Case cases[] = {
        {"1003", "03", "03", 0, "总 分 类 账", "科目1003", "", 0, 1, "2006 年 03 月"},
        {"1001-01-02", "01", "12", 0, "三 级 分 类 账", "科目1001/科目1001-01/科目1001-01-02", "", 0, 1,
         "2006 年 01 月至 12 月"},
        {"1002-01", "02", "05", 2, "会 计 账 页", "科目1002/科目1002-01", "美元", 0, 1,
         "2006 年 02 月至 05 月"},
        {"1001", "01", "12", 0, "总 分 类 账", "科目1001", "", 1, 0, "2006 年 01 月至 12 月"},
        {"1001;1002", "01", "12", 0, "总 分 类 账", "", "", 1, 0, "2006 年 01 月至 12 月"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        // Open replaces the fixture's document, so this reference is good for one pass only; after
        // the loop doc still holds the last case's book.
        CZwSanLDoc& book = Open(c.account, c.start, c.end);
        EXPECT_EQ(book.Kind(), c.kind);
        EXPECT_EQ(book.Definition().sFna, c.title);
        EXPECT_EQ(book.m_strAccountName, c.name);
        EXPECT_EQ(book.m_strAuxCaption, c.aux);
        EXPECT_EQ(book.m_bSummaryAccount, c.summary);
        EXPECT_EQ(book.m_bDetail, c.detail);
        EXPECT_EQ(book.m_strPeriodCaption, c.period);
        const bool yearShown = std::ranges::any_of(
            book.Definition().topWords, [](const CFormTopWord& w) { return w.sWords == "2006年"; });
        EXPECT_TRUE(yearShown);
        // The currency book has to show the quantity column, and its auxiliary note must carry the
        // currency label.
        if (c.kind == CZwSanLDoc::kCurrencyBook) {
            EXPECT_GE(book.FindDisplayColumn(kDebitQty), 0);
            const bool currencyNote =
                std::ranges::any_of(book.Definition().notes, [](const CFormHeadNote& n) {
                    return n.sNote == "辅助核算类型名" && n.sWords == "币    种：";
                });
            EXPECT_TRUE(currencyNote);
        }
    }
    // The book remembers its query under the form the template box opens, whatever kind it showed.
    EXPECT_EQ(doc->Kind(), 0);
    // This account opens as kind 2, which makes the form number 0 after closing a real check and
    // not just the kind left over.
    Open("1002-01");
    doc->FormSettings()[CZwSanLDoc::parAccount] = "1002-01";
    doc->OnCloseDocument();
    EXPECT_EQ(doc->GetFormNumber(), 0);
}

// The amounts stand as the rows wrote them while the form's columns show them unscaled with two
// decimals or more; a column set to fewer decimals, or to a scale, still has its cells rounded or scaled.
TEST_F(SanLTest, TheAmountColumnsAsTheFormShowsThem) {
    Accounts({{"1001"}, {"2001"}});
    Simple("01", "记01", "1001", 1, 12.5);
    Simple("01", "记02", "1001", -1, 1234.25);
    struct Case {
        int more;
        int scale;
        Strings debit, credit;
    };
    // Each list holds the two voucher lines and then the year total. With no decimals 12.5 becomes
    // 13 and 1234.25 becomes 1234; scale 1 multiplies by ten, giving 125 and 12342.5.
    const Case cases[] = {
        {2, 0, {"12.5", "", "12.5"}, {"", "1234.25", "1234.25"}},
        {4, 0, {"12.5", "", "12.5"}, {"", "1234.25", "1234.25"}},
        {0, 0, {"13", "", "13"}, {"", "1234", "1234"}},
        {2, 1, {"125", "", "125"}, {"", "12342.5", "12342.5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.more << " decimals, scale " << c.scale);
        // Opened once to obtain a definition to change, and again after storing it, because the
        // new document reads its columns from the stored form. The stored settings outlast a pass,
        // so every case sets both the decimals and the scale.
        Open("1001");
        for (CFormColumn& column : doc->Definition().columns) {
            if (column.Code() != kDebit && column.Code() != kCredit) continue;
            column.nMore = c.more;
            // The spec is parsed, changed in one field and built again, which keeps its other
            // parts as they were.
            CColumnSpec spec = column.ParseColumnSpec();
            spec.scale = c.scale;
            column.BuildColumnSpec(spec);
        }
        doc->Definition().StoreDefinition();
        Open("1001");
        EXPECT_EQ(Column(kDebit), c.debit);
        EXPECT_EQ(Column(kCredit), c.credit);
    }
}

TEST_F(SanLTest, AYearEndLineFollowsAnOpenBalanceOfACarriedForwardYear) {
    Accounts({{"1001"}});
    struct Case {
        const char* name;
        double balance;
        int closedMonth;
        bool nextYearFile;
        bool line;
    };
    const Case cases[] = {
        {"balance within the tolerance", 0.000005, 12, false, false},
        {"December closed", 0.01, 12, false, true},
        {"December open", 0.01, 11, false, false},
        {"next year's file", 0.01, 11, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has to start from its own opening alone, otherwise the balance could not be
        // exactly 0.01.
        Sql("Delete From P0");
        Opening("1001", 1, c.balance);
        Sql("Update SysTab Set MM=" + std::to_string(c.closedMonth));
        std::string next;
        if (c.nextYearFile) next = set.addYear(2007);
        Open("1001");
        const Strings summaries = Column(kSummary);
        // Stops here on a wrong count, because the checks below read row 1.
        ASSERT_EQ(summaries.size(), c.line ? 2u : 1u);
        EXPECT_EQ(summaries.front(), "上年结转");
        if (c.line) {
            EXPECT_EQ(summaries.back(), "  结 转 下 年");
            EXPECT_EQ(Cell(1, kMonth), "12");
            EXPECT_EQ(Cell(1, kDay), "31");
            // The year-end line is dated the last day of the year in the visible cells and in the
            // hidden date alike, but leaves direction and balance blank although the opening line
            // shows 借 0.01.
            EXPECT_EQ(Hidden(1, CZwSanLDoc::kHiddenDate), "20061231");
            EXPECT_EQ(Cell(1, kDirection), "");
            EXPECT_EQ(Cell(1, kBalance), "");
            EXPECT_EQ(Cell(0, kDirection), "借");
            EXPECT_EQ(Cell(0, kBalance), "0.01");
        }
        // The 2007 file must not stay behind, since its mere presence brings the year-end line in.
        if (!next.empty()) std::filesystem::remove(next);
    }
}

TEST_F(SanLTest, AParentAccountShowsMonthLinesUnlessVoucherLinesAreAsked) {
    Accounts({{"1002"}, {"1002-01"}, {"1002-02"}});
    Opening("1002-01", 1, 500);
    Simple("01", "记01", "1002-01", 1, 100);
    Simple("01", "记02", "1002-02", -1, 30);
    Simple("02", "记01", "1002-02", 1, 10);
    // The default mode gives a parent one line a month over its sub-accounts: 500 + 100 - 30 =
    // 570, then 580 after February. The year total shows no balance.
    Open("1002");
    EXPECT_EQ(Column(kSummary), (Strings{"期 初 余 额 汇 总", "本 月 合 计", "本 月 合 计", "本 年 累 计"}));
    EXPECT_EQ(Column(kBalance), (Strings{"500", "570", "580", ""}));
    // Output mode 1 asks for voucher lines. February has just one, so no month total follows it,
    // and the total captions now start with two blanks, unlike those of the summary book.
    Open("1002", "01", "12", 1);
    EXPECT_EQ(Column(kSummary),
              (Strings{"上年结转", "摘要", "摘要", "  本 月 合 计", "摘要", "  本 年 累 计"}));
    EXPECT_EQ(Column(kVoucher), (Strings{"", "记01", "记02", "", "记01", ""}));
    EXPECT_EQ(Column(kDirection), (Strings{"借", "借", "借", "借", "借", ""}));
    // Row 1 is the first voucher line, after the opening. The hidden cells stand behind the
    // displayed ones and keep the voucher number and the full date.
    EXPECT_EQ(Hidden(1, CZwSanLDoc::kHiddenVoucher), "记01");
    EXPECT_EQ(Hidden(1, CZwSanLDoc::kHiddenDate), "20060110");
}

// Nothing is posted to 5101-02, so hiding empty columns leaves one debit and one credit column,
// and both side headings must shrink to a single column.
TEST_F(SanLTest, AMultiColumnBookHidesEmptyColumnsAndNarrowsItsSideHeading) {
    Accounts({{"5101"}, {"5101-01", "0", 1, 6}, {"5101-02", "0", 1, 6}, {"5101-03", "0", -1, 6}});
    Simple("01", "记01", "5101-01", 1, 80);
    Simple("01", "记02", "5101-03", -1, 50);
    // The steps of Open are written out here so that the two flags can be set after the arguments
    // and before InitDocument and LoadData, which build the columns and rows.
    doc = std::make_unique<CZwSanLDoc>();
    doc->SetFormKey(1, 102, 0, "会计账簿", 1);
    doc->AttachForm();
    doc->OpenWithArguments({"01", "12", "5101"});
    doc->m_bMultiColumn = 1;
    doc->m_bHideEmpty = 1;
    doc->InitDocument();
    doc->LoadData();
    ASSERT_EQ(doc->Kind(), CZwSanLDoc::kMultiColumnBook);
    EXPECT_EQ(doc->m_ColumnCodes, (Strings{"5101-01", "5101-03"}));
    EXPECT_EQ(doc->m_nDebitColumns, 1);
    const int summary = doc->FindDisplayColumn(kSummary);
    // Returns the column span of the heading with these words, or -1 twice if there is none.
    // Heading columns count from 1 and row cells from 0, so the first amount is cell summary + 1
    // but heading column summary + 2.
    const auto heading = [&](const std::string& words) {
        for (const CFormTopWord& w : doc->Definition().topWords)
            if (w.sWords == words) return std::pair{w.nCol1, w.nCol2};
        return std::pair{-1, -1};
    };
    EXPECT_EQ(heading("借     方"), std::pair(summary + 2, summary + 2));
    EXPECT_EQ(heading("贷     方"), std::pair(summary + 3, summary + 3));
    EXPECT_EQ(heading("科目5\\101-03"), std::pair(summary + 3, summary + 3));
    // The voucher lines carry their column's amount; a credit column shows a credit as positive.
    const auto row = [&](int r) { return Strings{doc->m_Rows[r][summary + 1], doc->m_Rows[r][summary + 2]}; };
    EXPECT_EQ(Cell(0, kVoucher), "记01");
    EXPECT_EQ(row(0), (Strings{"80", ""}));
    EXPECT_EQ(row(1), (Strings{"", "50"}));
    // 80 debit less 50 credit, although the credit is displayed as a positive number.
    EXPECT_EQ(Cell(1, kBalance), "30");
    // The stored form of the kind keeps no account's columns.
    CFormDef stored(&db, 102, CZwSanLDoc::kMultiColumnBook);
    // Loaded afresh from the database, so this sees what was stored and not the columns added to
    // the open book.
    ASSERT_TRUE(stored.LoadDefinition());
    EXPECT_EQ(stored.FindColumn(kMultiColumn), -1);
}

TEST_F(SanLTest, AnAccountPageShowsUnitPricesOnlyWhereQuantityAndAmountAgree) {
    Accounts({{"1403"}});
    // FZ '1' with a unit in FZN turns the account page into a quantity book.
    Sql("Update SUBT Set FZ='1',FZN='吨' Where KNO='1403'");
    CZwSanLDoc& book = Open("1403");
    ASSERT_EQ(book.Kind(), CZwSanLDoc::kQuantityBook);
    // Hand-made lines go straight to the row filler, which allows combinations that are awkward to
    // post as vouchers.
    std::vector<CZwBookQtyLine> lines(3);
    lines[0].m_dDebit = 100;  // no quantity
    lines[1].m_dDebitQty = -2;
    lines[1].m_dDebit = -10;
    lines[2].m_dCreditQty = 4;
    lines[2].m_dCredit = 10;
    lines[2].m_dBalanceQty = -3;
    lines[2].m_dBalance = -7.5;
    for (CZwBookQtyLine& line : lines)
        line.m_strVoucher = "记01";
    ASSERT_EQ(book.FillQuantityRows(lines), 3);
    // A price is amount divided by quantity. The line with 100 and no quantity stays blank, and
    // -10 / -2 gives a positive 5.00.
    EXPECT_EQ(Column(kDebitPrice), (Strings{"", "5.00", ""}));
    EXPECT_EQ(Column(kCreditPrice), (Strings{"", "", "2.5"}));
    // A credit balance is shown without signs: -7.5 / -3 gives price 2.5, quantity and amount
    // appear as 3 and 7.5, and the direction 贷 tells the side.
    EXPECT_EQ(Cell(2, kBalancePrice), "2.5");
    EXPECT_EQ(Cell(2, kBalanceQty), "3");
    EXPECT_EQ(Cell(2, kBalance), "7.5");
    EXPECT_EQ(Cell(2, kDirection), "贷");
}

// A year total shows its balance quantity and price in the quantity form, so its direction and
// balance amount too; the amount form's year totals and the year-end line show none.
TEST_F(SanLTest, TheQuantityFormsYearTotalsShowTheirWholeBalance) {
    Accounts({{"1403"}});
    Sql("Update SUBT Set FZ='1',FZN='吨' Where KNO='1403'");
    CZwSanLDoc& book = Open("1403");
    ASSERT_EQ(book.Kind(), CZwSanLDoc::kQuantityBook);
    std::vector<CZwBookQtyLine> lines(2);
    // The caption is all that sets the two lines apart; they get equal balances so that a
    // difference in display can come from nothing else.
    lines[0].m_strSummary = "  本 月 合 计";
    lines[1].m_strSummary = "  本 年 累 计";
    for (CZwBookQtyLine& line : lines) {
        line.m_dBalanceQty = 4;
        line.m_dBalance = 10;
    }
    ASSERT_EQ(book.FillQuantityRows(lines), 2);
    EXPECT_EQ(Column(kBalanceQty), (Strings{"4", "4"}));
    EXPECT_EQ(Column(kDirection), (Strings{"借", "借"}));
    EXPECT_EQ(Column(kBalance), (Strings{"10", "10"}));

    // The same open book now gets an amount line. The filler replaces the earlier rows, and under
    // the year-total caption the balance of 10 stays blank.
    std::vector<CZwBookLine> amounts(1);
    amounts[0].m_strSummary = "  本 年 累 计";
    amounts[0].m_dBalance = 10;
    ASSERT_EQ(book.FillAmountRows(amounts), 1);
    EXPECT_EQ(Column(kBalance), Strings{""});
}

TEST_F(SanLTest, ALongColumnCaptionIsSplitOnACharacterBoundary) {
    Accounts({{"1001"}});
    CZwSanLDoc& book = Open("1001");
    ASSERT_GE(book.Definition().nTopNum, 3);
    // A Chinese character counts as two columns, and the backslash marks the break near the
    // middle. Half of 14 is 7, which would fall inside the fourth character, so the first part
    // ends after three. The caption of width 8 is left whole, while those of 11 and more are
    // split.
    const std::pair<const char*, const char*> cases[] = {
        {"A中文文文文", "A中文\\文文文"},  // was cut inside 文
        {"中文中文中文", "中文中\\文中文"}, {"中文中文中文中", "中文中\\文中文中"},
        {"ABCDEFGHIJK", "ABCDE\\FGHIJK"},   {"管理费用", "管理费用"},
    };
    for (const auto& [caption, split] : cases)
        EXPECT_EQ(book.SplitCaption(caption), split) << caption;
}

}  // namespace
}  // namespace bookstest
