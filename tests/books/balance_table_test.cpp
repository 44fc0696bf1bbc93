// The balance and amounts-incurred table on a small ledger: rows with their directions, the columns of
// each mode, the total line of a trial balance, and the drill-down into sub-accounts and back.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <algorithm>

#include "books/zw_fasheng_view.h"
#include "core/number_text.h"
#include "forms/form_view_fixture.h"
#include "ledger/ledger_dates.h"
#include "res/books_ids.h"
#include "res/command_ids.h"
#include "tables_fixture.h"
#include "ui/print_selection.h"

namespace bookstest {
namespace {

// Opening balances 1001 debit 500 and 4001 credit 500; March: 1002-01 and 1002-02 debited 300 and
// 200 against 2001; April: 1001 debited 100 against 3001, and 1009 debited and credited 50.
struct BalanceTableTest : TablesTest {
    void SetUp() override {
        TablesTest::SetUp();
        // 1002 gets no voucher of its own: its figures in the table can come only from 1002-01 and
        // 1002-02.
        Accounts({{"1001"}, {"1002"}, {"1002-01"}, {"1002-02"}, {"1009"}, {"2001"}, {"3001"}, {"4001"}});
        Opening("1001", 1, 500);
        Opening("4001", -1, 500);
        Simple("03", "记01", "1002-01", 1, 300);
        Simple("03", "记02", "1002-02", 1, 200);
        Voucher("04", "记01", {Line("1001", 1, 100), Line("3001", -1, 100)});
        Voucher("04", "记02", {Line("1009", 1, 50), Line("1009", -1, 50)});
    }
    // `full` 1 adds opening balances and amounts incurred to the closing balance. Level \"1\"
    // lists one level below `account`, or the top accounts when it is empty; \"0\" lists every
    // level.
    std::unique_ptr<CZwFaShengEDoc> Table(int full, const std::string& account = {},
                                          const std::string& level = "1") {
        return Open<CZwFaShengEDoc>(106, [&](CZwFaShengEDoc& d) {
            d.m_strStartDate = "20060101";
            d.m_strEndDate = "20061231";
            d.m_strAccount = account;
            d.m_strLevel = level;
            d.m_nFullTable = full;
            d.m_nDropLevel = 0;
        });
    }
    static double Value(const CKwDoc& doc, int row, int code) { return TextToDouble(Cell(doc, row, code)); }
};

TEST_F(BalanceTableTest, RowsCarryTheirBalancesAndDirections) {
    const auto doc = Table(1);
    ASSERT_EQ(Codes(*doc), (std::vector<std::string>{"1001", "1002", "1009", "2001", "3001", "4001"}));
    struct Expected {
        const char* code;
        const char* openingSide;
        double opening, debit, credit;
        const char* closingSide;
        double closing;
    };
    // Each closing balance is the opening one plus debits less credits, shown without a sign
    // beside its side: 1001 has 500 + 100 = 600 debit, 2001 has 500 credit. 1009 moved 50 each
    // way, so it has amounts but neither a balance nor a side.
    const Expected rows[] = {
        {"1001", "借", 500, 100, 0, "借", 600}, {"1002", "", 0, 500, 0, "借", 500},
        {"1009", "", 0, 50, 50, "", 0},         {"2001", "", 0, 0, 500, "贷", 500},
        {"3001", "", 0, 0, 100, "贷", 100},     {"4001", "贷", 500, 0, 0, "贷", 500},
    };
    for (const Expected& e : rows) {
        SCOPED_TRACE(e.code);
        const int r = RowOf(*doc, e.code);
        EXPECT_EQ(Cell(*doc, r, 4), e.openingSide);
        EXPECT_DOUBLE_EQ(Value(*doc, r, 20), e.opening);
        EXPECT_DOUBLE_EQ(Value(*doc, r, 23), e.debit);
        EXPECT_DOUBLE_EQ(Value(*doc, r, 24), e.credit);
        EXPECT_EQ(Cell(*doc, r, 25), e.closingSide);
        EXPECT_DOUBLE_EQ(Value(*doc, r, 26), e.closing);
    }
    // The full table shows names in the code column: the name waits in the first hidden cell and the
    // signed balances after it.
    const CKwDoc::Row& credit = doc->m_Rows[static_cast<std::size_t>(RowOf(*doc, "3001"))];
    // A row stores its displayed cells first and the hidden ones after them, so a hidden cell is
    // found by adding its number to the display count. That offset changes with the column mode.
    const auto hidden = [&](int cell) {
        return credit[static_cast<std::size_t>(doc->GetDisplayCount() + cell)];
    };
    EXPECT_EQ(doc->FindDisplayColumn(3), -1);
    EXPECT_EQ(hidden(CZwFaShengEDoc::hidName), "科目3001");
    // The sign lives only here: the credit balance that the visible cells show as 贷 and 100 is
    // held as -100.00.
    EXPECT_EQ(hidden(CZwFaShengEDoc::hidClosing), "-100.00");

    // The balance table: code and name side by side, the closing balance only.
    const auto balances = Table(0);
    EXPECT_EQ(balances->GetDisplayCount(), 4);
    EXPECT_EQ(Cell(*balances, RowOf(*balances, "3001"), 3), "科目3001");
    EXPECT_EQ(Cell(*balances, RowOf(*balances, "3001"), 25), "贷");
}

TEST_F(BalanceTableTest, EachColumnModeHasItsColumnsAndHeadings) {
    // `kinds` 1 brings in quantity columns, and 3 words the headings for quantity or foreign
    // currency. `columns` counts the hidden name column too.
    const struct {
        int full, kinds, columns;
        std::vector<std::string> headings;
    } modes[] = {
        {0, 0, 4, {"账户代码", "账户名称", "期末余额"}},
        {1, 0, 8, {"账    户", "期初余额", "发  生  额", "借方", "贷方", "期末余额"}},
        {0, 1, 6, {"账户代码", "期末余额", "向", "数量", "单价", "金额"}},
        {1, 1, 16, {"借方发生额", "贷方发生额", "数量", "单价"}},
        {1, 3, 16, {"数量或外币", "单价或汇率"}},
    };
    for (const auto& m : modes) {
        // The tens digit is the full-table flag and the last digit the kinds, so a failure under
        // 13 belongs to the full table with kinds 3.
        SCOPED_TRACE(m.full * 10 + m.kinds);
        CZwFaShengEDoc doc;
        doc.SetFormKey(1, 106, 0, "表", 1);
        doc.AttachForm();
        // Both fields must be set before InitDocument, which builds the columns and headings from
        // them.
        doc.m_nFullTable = m.full;
        doc.m_nKinds = m.kinds;
        doc.InitDocument();
        EXPECT_EQ(static_cast<int>(doc.Definition().columns.size()), m.columns);
        EXPECT_EQ(doc.GetDisplayCount(), m.columns - m.full) << "the full table hides the name column";
        // The factor 4 keeps the modes apart: the five rows give 0, 1, 4, 5 and 13. As the form
        // number equals the mode, changing this formula would also change which layout a mode
        // uses.
        EXPECT_EQ(doc.ColumnMode(), m.full + 4 * m.kinds);
        EXPECT_EQ(doc.GetFormNumber(), doc.ColumnMode()) << "each mode keeps a layout of its own";
        std::vector<std::string> words;
        for (const CFormTopWord& word : doc.Definition().topWords)
            words.push_back(word.sWords);
        for (const std::string& heading : m.headings)
            EXPECT_NE(std::ranges::find(words, heading), words.end()) << heading;
    }
}

TEST_F(BalanceTableTest, QuantityAccountsBringTheirColumnsAndPrices) {
    // FZ '1' with the unit 公斤 makes this a quantity account. Nothing in Table() sets the kinds, so
    // the table must discover them from the accounts it lists.
    Sql("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) "
        "Values('1131','材料',1,'0','1','公斤','0',0,0,'','','')");
    // Ten units for 200, which makes the price 200 / 10 = 20.
    Voucher("05", "记01", {Line("1131", 1, 200, 10), Line("2001", -1, 200)});
    auto doc = Table(1);
    EXPECT_EQ(doc->m_nKinds, 1);
    EXPECT_EQ(doc->Definition().columns.size(), 16u);
    const int r = RowOf(*doc, "1131");
    EXPECT_DOUBLE_EQ(Value(*doc, r, 33), 10);
    EXPECT_DOUBLE_EQ(Value(*doc, r, 43), 20);
    EXPECT_DOUBLE_EQ(Value(*doc, r, 36), 10);
    EXPECT_EQ(Cell(*doc, RowOf(*doc, "1001"), 43), "") << "no quantity, no price";
    // The parameters are remembered under the form the template box opens.
    doc->CloseDocument();
    // While open, this table had form number 1 + 4 * 1 = 5; closing must put it back to 0.
    EXPECT_EQ(doc->GetFormNumber(), 0);
}

TEST_F(BalanceTableTest, TheTrialBalanceBalances) {
    const auto doc = Table(1);
    const int rows = static_cast<int>(doc->m_Rows.size());
    // Debits are 100 + 500 + 50 and credits 50 + 500 + 100, 650 each. Opening and closing balances
    // are added with their signs, so debit and credit accounts cancel: 600 + 500 - 500 - 100 - 500
    // = 0.
    const std::vector<std::string> total = doc->TotalLine({false, false, rows, 0, rows});
    // The total line is indexed by display position, so a column code has to be translated first.
    const auto at = [&](int code) { return total[static_cast<std::size_t>(doc->FindDisplayColumn(code))]; };
    EXPECT_EQ(at(23), "650.00");
    EXPECT_EQ(at(24), "650.00");
    EXPECT_DOUBLE_EQ(TextToDouble(at(20)), 0);
    EXPECT_DOUBLE_EQ(TextToDouble(at(26)), 0);
    // A total of zero has no side, so both side cells stay blank.
    EXPECT_EQ(at(4), "");
    EXPECT_EQ(at(25), "");
    // Below one account the side of the total follows its balance.
    const auto below = Table(1, "1002");
    const std::vector<std::string> sub = below->TotalLine({false, false, 2, 0, 2});
    EXPECT_EQ(sub[static_cast<std::size_t>(below->FindDisplayColumn(25))], "借");
    EXPECT_EQ(sub[static_cast<std::size_t>(below->FindDisplayColumn(26))], "500.00");
}

TEST_F(BalanceTableTest, DrillsDownToTheSubAccountsAndBack) {
    const auto doc = Table(1);
    CZwFaShengEView view(doc.get());
    Select(view, RowOf(*doc, "3001"));
    EXPECT_FALSE(Enabled(view, res::kCmdForward)) << "a lowest-level account has nothing below";
    EXPECT_FALSE(Enabled(view, res::kCmdBack)) << "the whole chart has nothing above";
    Select(view, RowOf(*doc, "1002"));
    ASSERT_TRUE(view.RunIfEnabled(res::kCmdForward));
    EXPECT_EQ(doc->m_strAccount, "1002");
    EXPECT_EQ(doc->HeadText("账户名称", ""), "科目1002");
    EXPECT_EQ(Codes(*doc), (std::vector<std::string>{"1002-01", "1002-02"}));
    // Going down starts at the first sub-account, while going back returns to the account that was
    // left.
    EXPECT_EQ(view.CurrentCell().row, 0);

    // Back with the ledger's key.
    QKeyEvent back(QEvent::KeyPress, Qt::Key_PageUp, Qt::ControlModifier);
    QApplication::sendEvent(&view, &back);
    EXPECT_EQ(doc->m_strAccount, "");
    EXPECT_EQ(view.CurrentCell().row, RowOf(*doc, "1002"));

    // Every level: the whole chart in tree order, names indented below the top, and no total line
    // (a parent and its sub-accounts would both be counted).
    EXPECT_EQ(view.Geometry().AreaRows(FormArea::kFormFoot), 1);
    ASSERT_TRUE(view.RunIfEnabled(res::kTableAllLevels));
    EXPECT_EQ(view.Geometry().AreaRows(FormArea::kFormFoot), 0);
    EXPECT_EQ(doc->m_strLevel, "0");
    EXPECT_EQ(RowOf(*doc, "1002-01"), RowOf(*doc, "1002") + 1);
    const CKwDoc::Row& sub = doc->m_Rows[static_cast<std::size_t>(RowOf(*doc, "1002-01"))];
    // The indent is part of the hidden name, two spaces for the second level; the code used for
    // finding rows stays plain.
    EXPECT_EQ(sub[static_cast<std::size_t>(doc->GetDisplayCount() + CZwFaShengEDoc::hidName)],
              "  科目1002-01");
    view.OnInitialUpdate();  // the window's first showing extends its context menu
    view.UpdateMenuStates();
    // An id that is not in the menu reads as unchecked, so the EXPECT_TRUE below also proves that
    // its item is there.
    const auto checked = [&](int id) {
        for (QAction* action : view.ContextMenu()->actions())
            if (action->data().toInt() == id) return action->isChecked();
        return false;
    };
    // Kept in one list because actions() returns a new list at each call, and the position is a
    // difference of two iterators that must belong to the same list.
    const QList<QAction*> items = view.ContextMenu()->actions();
    const auto at = [&](int id) {
        return std::ranges::find_if(items, [id](QAction* a) { return a->data().toInt() == id; }) -
               items.begin();
    };
    // The table's own commands must stand between forward and the cut command, and refresh
    // directly before select all.
    EXPECT_LT(at(res::kCmdForward), at(res::kTableDropWithout));
    EXPECT_LT(at(res::kTableDropWithout), at(res::kCmdCut));
    EXPECT_EQ(items[at(res::kCmdForward)]->text(), QString("子目余额"));
    EXPECT_EQ(at(res::kCmdRefreshView) + 1, at(res::kCmdSelectAll));
    EXPECT_TRUE(checked(res::kTableAllLevels));
    // Showing all levels and showing the next level exclude each other, so turning on the first
    // leaves the second unchecked.
    EXPECT_FALSE(checked(res::kTableNextLevel));
}

// The full table shows names in its account column, the current row as well as the others.
TEST_F(BalanceTableTest, TheCurrentRowShowsItsNameInTheAccountColumn) {
    const auto doc = Table(1);
    CZwFaShengEView view(doc.get());
    ASSERT_LT(doc->FindDisplayColumn(3), 0) << "the name column is hidden";
    const int row = RowOf(*doc, "1002");
    Select(view, row);
    KwCellText cell;
    // Asks the view for the text it draws, not the document for the stored cell; the two differ in
    // this column.
    ASSERT_TRUE(view.GetCellText(row, doc->FindDisplayColumn(2), "TEXT", cell, 0));
    EXPECT_EQ(cell.text, "科目1002");
    // Drilling down looks up sub-accounts by code, so the name may replace the code only in what
    // is drawn.
    EXPECT_EQ(view.CurrentBodyCell(2), "1002") << "the level commands still read the code";
}

TEST_F(BalanceTableTest, PrintsTheHeadTextsAndNamesInTheAccountColumn) {
    const auto doc = Table(1, "1002");
    CZwFaShengEView view(doc.get());
    view.resize(800, 600);
    CPrinterSelection printers{std::make_unique<QtPrinterDriver>(false)};
    // Declared after `printers`, so it is destroyed first and the installed selection never
    // outlives the object it refers to.
    ScopedPrinterSelection installed{printers};
    const std::string pdf = set.folder() + "/balances.pdf";
    // Queued before Print, which takes its output path from the prompt while it runs.
    prompt.queuePath(pdf);
    ASSERT_TRUE(view.Print(res::kCmdPrint));
    const std::vector<std::string> pages = test::PdfPageTexts(pdf);
    // ASSERT stops the test before front() could be called on an empty list.
    ASSERT_EQ(pages.size(), 1u);
    const std::string& page = pages.front();
    // Built with the ledger's own caption function, so the test follows its wording of the period
    // instead of repeating it.
    const std::string period = ZwDateRangeCaption("20060101", "20061231");
    for (const std::string& text : {std::string("账户余额及发生额表"), std::string("账户代码：1002"),
                                    std::string("科目1002-01"), std::string("科目1002-02"), period})
        EXPECT_NE(page.find(text), std::string::npos) << text << "\n" << page;
}

}  // namespace
}  // namespace bookstest
