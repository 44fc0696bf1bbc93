// The voucher summary table: sums per account and level of the chosen vouchers, the temporary key
// rows that never outlive a summary, the totals line, and the table window on a small ledger.
#include <QComboBox>
#include <QMenu>
#include <algorithm>

#include "forms/form_definition.h"
#include "forms/kw_child_frm.h"
#include "forms/kw_doc_template.h"
#include "ledger/zw_data_type.h"
#include "res/command_ids.h"
#include "res/voucher_ids.h"
#include "ui/dialog_fixture.h"
#include "voucher_fixture.h"
#include "vouchers/kwzwpz_all_doc.h"
#include "vouchers/kwzwpz_all_sum.h"
#include "vouchers/kwzwpz_all_view.h"
#include "vouchers/pz_list_dlg.h"

namespace vouchertest {
namespace {

// A small ledger with three vouchers, two in January and one in February, posted mainly to
// sub-accounts so that sums differ by level. Rows() sends a choice through SumByLevel, which
// gathers the lines of the chosen vouchers below a prefix, and MergeSummaryLines, which turns them
// into one row per account. SumByLevel keeps temporary key rows in SysCsTab while it works, and
// KeyRows() lets a test check that they are gone. A choice is a string of month_number keys joined
// without a separator.
struct VoucherSummaryTest : VoucherTest {
    // As the voucher list stores a choice: from the bottom row up.
    const std::string keys = "01_记0201_记01";

    void SetUp() override {
        VoucherTest::SetUp();
        Accounts({{"1001-01", "0", ""}, {"1001-02", "0", ""}});
        Classes({"记"});
        ASSERT_EQ(Voucher("01", "记01", "102", {Line("1001-01", 1, 100), Line("1002-01", -1, 100)}), 1);
        ASSERT_EQ(Voucher("01", "记02", "102", {Line("1001-02", 1, 50), Line("2001", -1, 50)}), 1);
        ASSERT_EQ(Voucher("02", "记01", "102", {Line("1002-02", 1, 30), Line("1001-01", -1, 30)}), 1);
    }

    // The table rows of a level as "account debit/credit".
    Strings Rows(const std::string& chosen, const std::string& prefix) {
        std::vector<CPzLine> lines;
        SumByLevel(chosen, prefix, lines, &db);
        Strings out;
        // A side without an amount stays blank instead of showing 0, so "1002 /100" has no debit
        // at all. The cast to int drops decimals, which is enough for the whole amounts stored
        // above.
        for (const SummaryRow& row : MergeSummaryLines(lines))
            out.push_back(row.account + " " + (row.hasDebit ? std::to_string(int(row.debit)) : "") + "/" +
                          (row.hasCredit ? std::to_string(int(row.credit)) : ""));
        return out;
    }
    // Counts just the rows under 2000; rows that others keep in SysCsTab under different numbers
    // do not disturb it.
    long KeyRows() { return Count("Select Count(*) From SysCsTab Where Cs=2000"); }
};

// An empty prefix sums up to the top level, so 1001-01 with 100 and 1001-02 with 50 give 1001 a
// debit of 150. The prefix 1001 goes one level down and leaves the other accounts out. Adding the
// February voucher puts 30 on the credit of 1001 and 30 on the debit of 1002; debit and credit
// stay side by side and are not netted. A voucher that does not exist gives no rows.
TEST_F(VoucherSummaryTest, ChosenVouchersAreSummedPerAccountOfTheLevel) {
    struct Case {
        std::string keys, prefix;
        Strings rows;
    } cases[] = {
        {keys, "", {"1001 150/", "1002 /100", "2001 /50"}},
        {keys, "1001", {"1001-01 100/", "1001-02 50/"}},
        {keys + "02_记01", "", {"1001 150/30", "1002 30/100", "2001 /50"}},
        {"02_记01", "1002", {"1002-02 30/"}},
        {"03_记09", "", {}},  // no such voucher
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Rows(c.keys, c.prefix), c.rows) << c.keys << " " << c.prefix;
        EXPECT_EQ(KeyRows(), 0);
    }
}

// SumByLevel has to remove its key rows in two situations: inside a transaction that belongs to
// the caller, and when its query fails.
TEST_F(VoucherSummaryTest, TheTemporaryKeyRowsGoEvenWhenTheSumFails) {
    std::vector<CPzLine> lines;
    db.beginTrans();  // also inside a caller's unit of work
    // Stands for the caller's pending work. If SumByLevel cleaned up by rolling back the whole
    // transaction, this row would vanish along with the key rows.
    Sql("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(1999,1,'own','row')");
    SumByLevel(keys, "", lines, &db);
    EXPECT_EQ(KeyRows(), 0);
    EXPECT_EQ(Count("Select Count(*) From SysCsTab Where Cs=1999"), 1);  // the caller's work stays
    db.rollback();

    // With P0 renamed the sum must throw, this time with no transaction of the caller around it.
    // The key rows have to be gone all the same.
    Sql("Alter Table P0 Rename To P0Away");
    EXPECT_THROW(SumByLevel(keys, "", lines, &db), platform::SqlError);
    Sql("Alter Table P0Away Rename To P0");
    EXPECT_EQ(KeyRows(), 0);
}

// The difference is debit less credit, so 150 against 160 reads -10.00. At 150.0009 against 150
// both columns show 150.00 and the 0.0009 is below the limit, so no difference is printed beside
// two equal totals.
TEST_F(VoucherSummaryTest, TheTotalsLineShowsADifferenceOnlyAboveATenthOfACent) {
    struct Case {
        double debit, credit;
        const char *debitText, *creditText, *difference;
    } cases[] = {
        {150, 150, "150.00", "150.00", ""},
        {160, 150, "160.00", "150.00", "借-贷=10.00"},
        {150, 160, "150.00", "160.00", "借-贷=-10.00"},
        {150.0009, 150, "150.00", "150.00", ""},
    };
    for (const Case& c : cases) {
        const SummaryFoot foot = SummaryFootTexts(c.debit, c.credit);
        EXPECT_EQ(foot.debit, c.debitText);
        EXPECT_EQ(foot.credit, c.creditText);
        EXPECT_EQ(foot.difference, c.difference) << c.debit << " " << c.credit;
    }
}

// Follows the table window from the choice of vouchers down to the sub-accounts of 1001 and back,
// then opens it again under a changed column definition.
TEST_F(VoucherSummaryTest, TheTableWindowMovesDownAndBackUpAndNamesTheChosenVouchers) {
    ASSERT_TRUE(set.logOn("102"));
    const LedgerTemplateRow& row =
        *std::ranges::find_if(CZwDataType::TemplateRows(), [](const auto& r) { return r.module == 101; });
    std::unique_ptr<CKwDocTemplate> summary = MakeVoucherSummaryTemplate(row);
    summary->SetTabIndex(1);
    summary->AddFormItem(0, std::string(row.name), std::string(row.title), row.noNew,
                         std::string(row.permission), row.icon);
    // The vouchers are chosen in the voucher list; the table opens on them.
    const auto open = [&summary](bool choose) -> std::pair<CKwzwpzAllDoc*, CKwzwpzAllView*> {
        // The answer has to be set up before OpenFormItem, because the modal list holds up that
        // call until it is closed.
        test::answerModal<CZwPzListDlg>([choose](CZwPzListDlg& dialog) {
            auto* month = dialog.control<QComboBox>(res::kIdcVoucherMonth);
            month->setCurrentIndex(0);
            // Qt sends activated when a user picks an entry, not when setCurrentIndex is called,
            // so the test emits it to make the dialog react to the month.
            emit month->activated(0);
            if (!choose) return dialog.reject();
            dialog.List().SelectItems({"01_记01", "01_记02"});
            dialog.OnCommand(res::kIdOk);
            if (dialog.isVisible()) dialog.reject();  // a refused choice must not hang the suite
        });
        CKwDoc* opened = summary->OpenFormItem(summary->Items().front(), 1, true, false);
        // Closing the list without a choice makes OpenFormItem return null, which is passed on as
        // a pair of null pointers.
        if (!opened) return {nullptr, nullptr};
        return {dynamic_cast<CKwzwpzAllDoc*>(opened),
                dynamic_cast<CKwzwpzAllView*>(summary->GetFrames(opened).front()->GetView())};
    };
    EXPECT_EQ(open(false).first, nullptr);  // a closed list opens nothing
    auto [doc, shown] = open(true);
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(shown, nullptr);
    CKwzwpzAllView& view = *shown;
    EXPECT_EQ(doc->FormSettings().size(), 11u);
    using D = CKwzwpzAllDoc;
    ASSERT_EQ(doc->m_Rows.size(), 3u);
    EXPECT_EQ(doc->Cell(0, D::kAccount), "1001");
    EXPECT_EQ(doc->Cell(0, D::kName), "科目");
    EXPECT_EQ(doc->Cell(0, D::kDebit), "150");
    EXPECT_EQ(doc->Cell(1, D::kCredit), "100");
    double debit = 0, credit = 0;
    // The row range includes both ends: rows 0 to 2 give a debit of 150 and credits of 100 and 50,
    // so the totals line has no difference to show.
    view.SumRows(0, 2, debit, credit);
    EXPECT_EQ(SummaryFootTexts(debit, credit).difference, "");
    EXPECT_EQ(view.GetHeadText("汇总凭证数", "系统生成"), "2");
    EXPECT_EQ(view.GetHeadText("起始凭证号", "系统生成"), "01_记01");
    EXPECT_EQ(view.GetHeadText("终止凭证号", "系统生成"), "01_记02");

    // The level commands act on the row of the current cell, so a test step places it first.
    const auto at = [&view](int row) {
        KwCellPos cell;
        cell.row = row;
        view.SetCurrentCell(cell);
    };
    // Its items in the context menu, before cut.
    view.PrepareContextMenu();
    // Joins the menu into one string, with "-" for a separator and "|" after each entry, so a
    // single find checks both the items and their order.
    std::string texts;
    for (QAction* action : view.ContextMenu()->actions())
        texts += (action->isSeparator() ? std::string("-") : action->text().toStdString()) + "|";
    EXPECT_NE(texts.find("查分类账|-|按子目汇总|后退|-|剪切"), std::string::npos) << texts;
    EXPECT_NE(texts.find("刷新|全选"), std::string::npos) << texts;

    at(2);  // 2001 has no sub-accounts
    EXPECT_FALSE(view.IsCommandEnabled(res::kCmdForward));
    // Back is disabled as well, since the table is still at its top level.
    EXPECT_FALSE(view.IsCommandEnabled(res::kCmdBack));
    at(0);
    ASSERT_TRUE(view.IsCommandEnabled(res::kCmdForward));
    // Goes from 1001 to its sub-accounts 1001-01 and 1001-02, the two rows expected next.
    view.OnSubLevel();
    ASSERT_EQ(doc->m_Rows.size(), 2u);
    EXPECT_EQ(doc->Cell(1, D::kAccount), "1001-02");
    // Moves off the first row before going up, so that row 0 afterwards shows the cursor returning
    // to the parent account and not just keeping its place.
    at(1);
    view.OnLevelUp();
    EXPECT_EQ(doc->m_strPrefix, "");
    EXPECT_EQ(doc->m_Rows.size(), 3u);
    EXPECT_EQ(view.CurrentCell().row, 0);  // back on 1001
    EXPECT_EQ(KeyRows(), 0);

    // With the name column hidden the names ride in the hidden cell; the sums cannot be hidden.
    CFormDef def = doc->Definition();
    // The remainder drops the hundreds from every column type. With the definition replaced this
    // way, three columns are displayed and the name is not among them.
    for (CFormColumn& column : def.columns)
        column.nType %= 100;
    def.ReplaceDefinition();
    // The changed definition is checked on a newly opened window. From here doc is the new
    // document, while view still refers to the first window.
    doc = open(true).first;
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetDisplayCount(), 3);
    // A column that is not displayed is reported as -1, yet Hidden() still gives the name for the
    // row.
    EXPECT_EQ(doc->FindDisplayColumn(D::kName), -1);
    EXPECT_EQ(doc->Hidden(1), "科目");
    EXPECT_EQ(doc->Cell(1, D::kCredit), "100");
}

}  // namespace
}  // namespace vouchertest
