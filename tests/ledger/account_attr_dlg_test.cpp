// The attribute dialog over one or several accounts: what it shows as shared, what OK writes, and
// what it refuses.
#include "ledger/account_attr_dlg.h"
#include "ledger/account_subject.h"

#include <QComboBox>

#include "account_dialog_fixture.h"
#include "fixtures/other_program_codes.h"
#include "res/account_subject_ids.h"

namespace {

using ledgertest::AccountDialogTest;
using ledgertest::Strings;

// Runs the attribute dialog against real SUBT rows: a test opens it on chosen codes under a parent
// account, works the controls, presses OK and reads the rows back through Attributes. The parent
// matters as much as the selection, since its DL decides whether the debit-column box is open.
// Cases change the file before or while the dialog is open, so the expected rows also show which
// columns OK must leave alone.
struct AccountAttrTest : AccountDialogTest {
    void SetUp() override {
        AccountDialogTest::SetUp();
        // 1002-1 lies in the middle of three levels, so it serves both as a summary account and as
        // the parent of 1002-1-1.
        Seed({{"5502", "管理费用"},
              {"5502-1", "工资"},
              {"5502-2", "办公费"},
              {"5502-3", "差旅费"},
              {"1002", "银行存款"},
              {"1002-1", "工行"},
              {"1002-1-1", "基本户"}});
        Sql("Insert Into WBT(WNO,NA,HO) Values('0001','美元','')");
        Sql("Insert Into WBT(WNO,NA,HO) Values('12','港币','')");
        Sql("Update SUBT Set DL='1' Where KNO='5502'");
        // 5502-1 and 5502-2 agree in FZ, FZN and DLW but differ in DL and DLF, which gives a joint
        // selection both shared and undetermined values. 5502-3 keeps its seeded values.
        Sql("Update SUBT Set FZ='1',FZN='人',DL='0',DLF=1,DLW=4 Where KNO='5502-1'");
        Sql("Update SUBT Set FZ='1',FZN='人',DL='1',DLF=-1,DLW=4 Where KNO='5502-2'");
    }
    static QCheckBox* Check(const CKwDlg& dialog, int id) { return dialog.control<QCheckBox>(id); }
    // FZ and FZN are joined without a separator: "212" is FZ 2 with FZN 12, and "20001" is FZ 2
    // with FZN 0001. An account with no FZN shows the bare "0".
    Strings Attributes(const std::string& pattern) {
        return Column("Select KNO||':'||FZ||FZN||':'||DL||':'||DLF||':'||DLW From SUBT Where KNO Like '" +
                      pattern + "' Order By KNO");
    }
};

TEST_F(AccountAttrTest, SeveralAccountsShowWhatTheyShareAndKeepWhatIsLeftUndetermined) {
    CZwSubtAttrDlg dialog(CZwSubt::ledgerMode, &db, "5502", {"5502-1", "5502-2"});
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "账户属性设置、修改");
    EXPECT_TRUE(Check(dialog, res::kAttrQuantityCheck)->isEnabled());
    EXPECT_TRUE(Check(dialog, res::kAttrQuantityCheck)->isChecked());
    EXPECT_EQ(Text(dialog, res::kAttrUnitEdit), "人");
    EXPECT_EQ(Check(dialog, res::kAttrMultiColumnCheck)->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(Check(dialog, res::kAttrDebitColumnCheck)->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(Check(dialog, res::kAttrDebitColumnCheck)->isEnabled());
    EXPECT_EQ(Text(dialog, res::kAttrWidthEdit), "4");

    // The first click decides an undetermined box, which then has two states only.
    Check(dialog, res::kAttrMultiColumnCheck)->click();
    EXPECT_EQ(Check(dialog, res::kAttrMultiColumnCheck)->checkState(), Qt::Checked);
    EXPECT_FALSE(Check(dialog, res::kAttrMultiColumnCheck)->isTristate());
    test::setEditText(dialog, res::kAttrWidthEdit, "6");
    dialog.OnCommand(res::kIdOk);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // DL and DLW were decided in the dialog and reach both selected rows. The debit box stayed
    // undetermined, so DLF keeps 1 in one row and -1 in the other. 5502-3 was not selected and
    // must not change.
    EXPECT_EQ(Attributes("5502-*"), (Strings{"5502-1:1人:1:1:6", "5502-2:1人:1:-1:6", "5502-3:0:0:0:0"}));
}

TEST_F(AccountAttrTest, AccountsThatDifferInAuxiliaryAccountingKeepIt) {
    // FZ is 1 in the first account and 0 in the second, so there is no common value to show and
    // both auxiliary boxes are closed.
    CZwSubtAttrDlg dialog(CZwSubt::ledgerMode, &db, "5502", {"5502-1", "5502-3"});
    dialog.show();
    EXPECT_FALSE(Check(dialog, res::kAttrQuantityCheck)->isEnabled());
    EXPECT_FALSE(Check(dialog, res::kAttrCurrencyCheck)->isEnabled());
    dialog.OnCommand(res::kIdOk);
    EXPECT_EQ(Attributes("5502-*"), (Strings{"5502-1:1人:0:1:4", "5502-2:1人:1:-1:4", "5502-3:0:0:0:0"}));
}

TEST_F(AccountAttrTest, OneAccountTakesAUnitOrACurrencyAndNeedsIt) {
    CZwSubtAttrDlg dialog(CZwSubt::ledgerMode, &db, "5502", {"5502-3"});
    dialog.show();
    QCheckBox* quantity = Check(dialog, res::kAttrQuantityCheck);
    QCheckBox* currency = Check(dialog, res::kAttrCurrencyCheck);
    auto* currencies = dialog.control<QComboBox>(res::kAttrCurrencyCombo);
    EXPECT_FALSE(dialog.control(res::kAttrUnitEdit)->isEnabled());
    EXPECT_FALSE(Check(dialog, res::kAttrMultiColumnCheck)->isEnabled());
    EXPECT_EQ(currencies->itemText(0), "0001 美元");
    // The code is padded to four characters before the separating space, hence three spaces after
    // "12".
    EXPECT_EQ(currencies->itemText(1), "12   港币");

    quantity->click();
    EXPECT_TRUE(dialog.control(res::kAttrUnitEdit)->isEnabled());
    // The unit is still empty, so OK must prompt and leave the dialog open for correction.
    dialog.OnCommand(res::kIdOk);
    EXPECT_EQ(prompt.lastText(), "你已设置了数量金额式核算，请确定计量单位。");
    EXPECT_TRUE(dialog.isVisible());

    currency->click();  // the two exclude each other
    EXPECT_FALSE(quantity->isChecked());
    EXPECT_TRUE(currencies->isEnabled());
    // With two currencies in WBT none is preselected, so ticking the box alone is not enough for
    // OK.
    dialog.OnCommand(res::kIdOk);
    EXPECT_EQ(prompt.lastText(), "你已设置了外币核算，请选择币种。");
    EXPECT_TRUE(dialog.isVisible());

    currencies->setCurrentIndex(1);
    dialog.OnCommand(res::kIdOk);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Index 1 is currency 12, stored as FZ 2 with FZN 12. DLF goes from 0 to 1 although the debit
    // box was never touched, because the parent 5502 has DL 1; under 6602, which has no DL set, it
    // stays 0.
    EXPECT_EQ(Attributes("5502-3"), (Strings{"5502-3:212:0:1:0"}));
}

TEST_F(AccountAttrTest, ASingleCurrencyStandsReadyForForeignCurrencyAccounting) {
    // Leaves 0001 as the only row of WBT, so OK passes below without a choice in the combo.
    Sql("Delete From WBT Where WNO='12'");
    CZwSubtAttrDlg dialog(CZwSubt::ledgerMode, &db, "5502", {"5502-3"});
    dialog.show();
    Check(dialog, res::kAttrCurrencyCheck)->click();
    EXPECT_EQ(dialog.control<QComboBox>(res::kAttrCurrencyCombo)->currentText(), "0001 美元");
    dialog.OnCommand(res::kIdOk);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Attributes("5502-3"), (Strings{"5502-3:20001:0:1:0"}));
}

TEST_F(AccountAttrTest, SummaryAndBoundAccountsKeepWhatTheDialogMayNotGiveThem) {
    // A summary account takes a multi-column book but no auxiliary accounting.
    CZwSubtAttrDlg summary(CZwSubt::ledgerMode, &db, "1002", {"1002-1"});
    summary.show();
    EXPECT_FALSE(Check(summary, res::kAttrQuantityCheck)->isEnabled());
    EXPECT_FALSE(Check(summary, res::kAttrCurrencyCheck)->isEnabled());
    EXPECT_TRUE(Check(summary, res::kAttrMultiColumnCheck)->isEnabled());
    EXPECT_FALSE(Check(summary, res::kAttrDebitColumnCheck)->isEnabled());  // 1002 is no multi-column book
    Check(summary, res::kAttrMultiColumnCheck)->click();
    summary.OnCommand(res::kIdOk);
    // Only DL changes; DLF stays 0 because the debit box was closed.
    EXPECT_EQ(Attributes("1002-1"), (Strings{"1002-1:0:1:0:0"}));

    // A bound account's DLF is its balance direction: left alone outside a multi-column book.
    Sql("Update SUBT Set OP='a',DLF=-1 Where KNO='1002-1-1'");
    CZwSubtAttrDlg bound(CZwSubt::ledgerMode, &db, "1002-1", {"1002-1-1"});
    bound.show();
    bound.OnCommand(res::kIdOk);
    EXPECT_EQ(Attributes("1002-1-1"), (Strings{"1002-1-1:0:0:-1:0"}));
}

TEST_F(AccountAttrTest, AnAccountDeletedMeanwhileIsNotWritten) {
    CZwSubtAttrDlg dialog(CZwSubt::ledgerMode, &db, "5502", {"5502-3"});
    dialog.show();
    // The dialog has already read the account, so OK has to look at the file again to notice the
    // loss. Unlike a missing unit, this cannot be corrected in the dialog, which therefore closes.
    Sql("Delete From SUBT Where KNO='5502-3'");
    dialog.OnCommand(res::kIdOk);
    EXPECT_EQ(prompt.lastText(), "被选择对象已被删除，无法更新设置！");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(Attributes("5502-3"), Strings{});
}

// The dialog opened on 6602-1 while another program swaps it with 6602-3, whose row is alike but for
// the code (6602-1 → 6602-8, 6602-3 → 6602-1): OK writes nothing into the account that took the code.
// Without the swap the same OK writes.
TEST_F(AccountAttrTest, AnAccountRecodedMeanwhileIsNotWrittenThoughAnotherTookItsCode) {
    for (const bool swap : {true, false}) {
        SCOPED_TRACE(swap ? "swap" : "no swap");
        // The swap pass leaves 6602-8 behind, so both passes start from freshly seeded rows.
        Sql("Delete From SUBT Where KNO Like '6602*'");
        Seed({{"6602", "管理费用"}, {"6602-1", "明细"}, {"6602-3", "明细"}});
        prompt.clear();
        CZwSubtAttrDlg dialog(CZwSubt::ledgerMode, &db, "6602", {"6602-1"});
        dialog.show();
        // Box and unit make a complete input, so a refusal can come only from the swap and not
        // from the missing-unit check.
        Check(dialog, res::kAttrQuantityCheck)->click();
        test::setEditText(dialog, res::kAttrUnitEdit, "件");
        if (swap) {
            ASSERT_TRUE(test::SwapAccountsInOtherProgram(db.name()));
        }
        dialog.OnCommand(res::kIdOk);
        EXPECT_EQ(prompt.lastText(), swap ? "被选择对象已被删除，无法更新设置！" : "");
        // After the swap a row with code 6602-1 exists again, but it is the former 6602-3. Looking
        // up the code alone would find it and write the unit there; both rows must stay at their
        // seeded values.
        EXPECT_EQ(Attributes("6602-*"), swap ? (Strings{"6602-1:0:0:0:0", "6602-8:0:0:0:0"})
                                             : (Strings{"6602-1:1件:0:0:0", "6602-3:0:0:0:0"}));
    }
}

}  // namespace
