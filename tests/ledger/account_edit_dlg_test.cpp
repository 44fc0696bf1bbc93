// The account edit dialog opened offscreen: what it shows and what OK stores.
#include "ledger/account_edit_dlg.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QRadioButton>

#include "common/change_between_reads.h"
#include "core/code_moves.h"
#include "core/loaded_copy.h"
#include "core/month_calendar.h"
#include "fixtures/other_program_codes.h"
#include "ledger/account_edit.h"
#include "ledger/account_subject.h"
#include "ledger/opening_balance.h"
#include "ledger_fixture.h"
#include "res/account_edit_ids.h"
#include "ui/dialog_fixture.h"
#include "ui/kw_edit.h"

namespace {

using ledgertest::Strings;

struct AccountEditDlgTest : ledgertest::LedgerTest {
    test::TestDialogHost host;

    void SetUp() override {
        LedgerTest::SetUp();
        WriteDefaultMonthCalendar(&db, set.year());
        Seed({{"1001", "现金"}, {"1001-1", "零钱"}, {"1001-2", "备用金"}});
        Sql("Update SUBT Set FZ='1',FZN='元' Where KNO='1001-1'");
        ASSERT_TRUE(CZwOpening(CZwSubt::ledgerMode).Save("1001-1", 1, 4, 40, &db));
    }
    static QString Text(CZwSubtEditDlg& dialog, int id) { return dialog.control<QLineEdit>(id)->text(); }
};

TEST_F(AccountEditDlgTest, ChangeShowsTheOpeningBalanceAndOkReplacesIt) {
    CZwSubtEditDlg dialog(CZwSubt::ledgerMode, &db, "1001-1", "1001", false);
    dialog.SetOpeningMode(true);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "修改账户代码、名称和期初数...");
    EXPECT_EQ(dialog.control<QLabel>(res::kAccountPrefixStatic)->text(), "1001-");
    EXPECT_EQ(Text(dialog, res::kAccountLevelEdit), "1");
    EXPECT_EQ(Text(dialog, res::kAccountQuantityEdit), "4.00");
    EXPECT_EQ(Text(dialog, res::kAccountPriceEdit), "10.00");
    EXPECT_EQ(Text(dialog, res::kAccountAmountEdit), "40.00");
    EXPECT_EQ(dialog.control<QLabel>(res::kAccountUnitStatic)->text(), "元");
    EXPECT_TRUE(dialog.control<QRadioButton>(res::kAccountDebitRadio)->isChecked());

    test::setEditText(dialog, res::kAccountLevelEdit, "03");
    test::setEditText(dialog, res::kAccountNameEdit, "找零");
    test::setEditText(dialog, res::kAccountQuantityEdit, "5");
    test::setEditText(dialog, res::kAccountAmountEdit, "55.5");
    dialog.control<QRadioButton>(res::kAccountCreditRadio)->setChecked(true);
    dialog.OnCommand(res::kIdOk);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.FullCode(), "1001-3");
    EXPECT_EQ(prompt.lastText(), LevelStoredMessage("03", "3"));  // not changed without a word
    EXPECT_EQ(dialog.Direction(), -1);
    EXPECT_EQ(Column("Select KNO||NA From SUBT Where KNO Like '1001-*' Order By KNO"),
              (Strings{"1001-2备用金", "1001-3找零"}));
    EXPECT_EQ(Column("Select KNO||'|'||F||'|'||MY||'|'||NU From P0 Where CER=''"),
              (Strings{"1001-3|-1|55.5|5.0"}));
}

TEST_F(AccountEditDlgTest, ACurrencyOpeningProposesTheRateAndTheForeignAmountGivesTheAmount) {
    Sql("Insert Into WBT(WNO,NA,HO) Values('0001','美元','')");
    Sql("Insert Into WBR(WNO,T,MY1,MY2) Values('0001','" + std::to_string(set.year()) + "0101',100,690)");
    Sql("Insert Into WBR(WNO,T,MY1,MY2) Values('0001','" + std::to_string(set.year()) + "0601',100,700)");
    Sql("Update SUBT Set FZ='2',FZN='0001' Where KNO='1001-2'");
    CZwSubtEditDlg dialog(CZwSubt::ledgerMode, &db, "1001-2", "1001", false);
    dialog.SetOpeningMode(true);
    dialog.show();
    EXPECT_EQ(Text(dialog, res::kAccountPriceEdit), "6.90");  // the rate at the year's start
    EXPECT_EQ(dialog.control<QLabel>(res::kAccountUnitStatic)->text(), "美元");
    auto* foreign = dialog.control<CKwEdit>(res::kAccountQuantityEdit);
    foreign->setFocus();
    test::setEditText(dialog, res::kAccountQuantityEdit, "200");
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(foreign, &out);
    EXPECT_EQ(Text(dialog, res::kAccountAmountEdit), "1380.00");
    EXPECT_EQ(Text(dialog, res::kAccountPriceEdit), "6.90");
}

TEST_F(AccountEditDlgTest, NewAccountProposesTheNextCodeAndRefusesADuplicate) {
    CZwSubtEditDlg dialog(CZwSubt::ledgerMode, &db, "1001-2", "1001", true);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "增加新账户...");
    EXPECT_EQ(Text(dialog, res::kAccountLevelEdit), "3");
    EXPECT_EQ(Text(dialog, res::kAccountNameEdit), "备用金");
    EXPECT_FALSE(dialog.control(res::kAccountAmountEdit)->isVisible());

    test::setEditText(dialog, res::kAccountLevelEdit, "2");
    dialog.OnCommand(res::kIdOk);
    EXPECT_TRUE(dialog.isVisible());  // the record base refused the duplicate; the dialog stays open
    EXPECT_FALSE(prompt.lastText().empty());

    prompt.clear();
    test::setEditText(dialog, res::kAccountLevelEdit, "3");
    dialog.OnCommand(res::kIdOk);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(prompt.texts().empty());
    EXPECT_EQ(dialog.FullCode(), "1001-3");
    EXPECT_EQ(Column("Select NA From SUBT Where KNO='1001-3'"), (Strings{"备用金"}));
}

// The proposed code is selected when the dialog opens, so the code typed replaces it; Tab to the name
// and Shift+Tab back select each field's text the same way.
TEST_F(AccountEditDlgTest, TheProposedCodeIsTypedOver) {
    CZwSubtEditDlg dialog(CZwSubt::ledgerMode, &db, "1001-2", "1001", true);
    std::string code, name;
    test::answerModal<CZwSubtEditDlg>([&](CZwSubtEditDlg& edit) {
        edit.activateWindow();  // as the window manager does with a dialog that opens
        QApplication::processEvents();
        QWidget* level = edit.control(res::kAccountLevelEdit);
        ASSERT_EQ(QApplication::focusWidget(), level);
        test::typeText(level, "5");
        test::pressKey(level, Qt::Key_Tab);
        QWidget* nameEdit = edit.control(res::kAccountNameEdit);
        ASSERT_EQ(QApplication::focusWidget(), nameEdit);
        test::typeText(nameEdit, "零用金");
        test::sendKey(nameEdit, Qt::Key_Tab, Qt::ShiftModifier);
        ASSERT_EQ(QApplication::focusWidget(), level);
        test::typeText(level, "6");
        code = Text(edit, res::kAccountLevelEdit).toStdString();
        name = Text(edit, res::kAccountNameEdit).toStdString();
        edit.reject();
    });
    dialog.exec();
    EXPECT_EQ(code, "6");
    EXPECT_EQ(name, "零用金");
}

// Another program swaps 6602-1 and 6602-3's codes while the dialog opens on 6602-1: the dialog reads the
// step it keeps and the account it shows in one state of the file, so it shows 办公费, the other program
// commits once it has read, and the figure typed for 办公费 lands on no other account: the save refuses.
TEST_F(AccountEditDlgTest, AnAccountSwappedWhileTheDialogReadsIsShownAsOfItsStep) {
    Seed({{"6602", "管理费用"}, {"6602-1", "办公费"}, {"6602-3", "折旧费"}});
    for (const auto& [code, amount] : {std::pair{"6602-1", 10.0}, {"6602-3", 30.0}})
        ASSERT_TRUE(CZwOpening(CZwSubt::ledgerMode).Save(code, 1, 0, amount, &db));
    {
        // A step of an unrelated change: the dialog reads the table of the steps.
        platform::Transaction work(db);
        code_moves::Note(&db, {{code_refs::CodeKind::unit, "900", "901", code_refs::Match::exact}});
        work.commit();
    }
    test::ChangeBetweenReads swap(db, "SUBT", test::SwapAccountsThrough);
    CZwSubtEditDlg dialog(CZwSubt::ledgerMode, &db, "6602-1", "6602", false);
    dialog.SetOpeningMode(true);
    dialog.show();
    EXPECT_FALSE(swap.LandedBetween());
    EXPECT_EQ(Text(dialog, res::kAccountNameEdit), "办公费");
    EXPECT_EQ(Text(dialog, res::kAccountAmountEdit), "10.00");
    ASSERT_TRUE(swap.Land());

    prompt.clear();
    test::setEditText(dialog, res::kAccountAmountEdit, "55");
    dialog.OnCommand(res::kIdOk);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(prompt.lastText(), StaleRecordText(LoadedCopy::State::Gone, "“6602-1”"));
    EXPECT_EQ(Column("Select KNO||'|'||MY From P0 Where CER='' And Left(KNO,4)='6602' Order By KNO"),
              (Strings{"6602-1|30.0", "6602-8|10.0"}));
}

}  // namespace
