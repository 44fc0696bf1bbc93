// The account dialog opened offscreen in its four uses: what each level shows, which accounts may get
// sub-accounts, the month range of a query, copies and deletes, and the operator's rights.
#include "ledger/account_subject_dlg.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include "account_dialog_fixture.h"
#include "common/other_program.h"
#include "fixtures/other_program_codes.h"
#include "ledger/account_attr_dlg.h"
#include "ledger/account_edit_dlg.h"
#include "ledger/account_subject_rows.h"
#include "res/account_edit_ids.h"
#include "res/account_subject_ids.h"
#include "res/command_ids.h"
#include "ui/list_commands.h"

namespace {

using ledgertest::AccountDialogTest;
using ledgertest::Strings;

// A prompt that, as each box is shown, lets another program save a voucher of its own without waiting
// (its table has none of the year file's triggers, which call the program's functions): the save's
// answer is noted beside the box's text ("ok" while the year file is free).
class VoucherSavedWhileBoxShown : public platform::ScopedScriptedPrompt {
  public:
    explicit VoucherSavedWhileBoxShown(const std::string& file) : other_(file) {
        other_.run("PRAGMA busy_timeout=0");
        other_.run("Create Table OtherVouchers(CER Text, KNO Text, MY Real)");
    }
    platform::Answer show(const platform::Message& message) override {
        const std::string saved = other_.run("BEGIN IMMEDIATE; Insert Into OtherVouchers Values('B" +
                                             std::to_string(100 + saves_.size()) + "','1002',100); COMMIT");
        if (saved != "ok") other_.run("ROLLBACK");
        saves_.push_back(message.text + " | " + saved);
        return ScriptedPrompt::show(message);
    }
    test::OtherProgram& other() { return other_; }
    const Strings& saves() const { return saves_; }

  private:
    test::OtherProgram other_;
    Strings saves_;
};

// The dialog with its protected paste hook reachable.
struct AccountDialog : CZwSubtDlg {
    using CZwSubtDlg::CZwSubtDlg;
    using CZwSubtDlg::PasteCode;

    Strings Column(int column) const {
        Strings out;
        for (int i = 0; i < CodeList().GetItemCount(); ++i)
            out.push_back(CodeList().GetItemText(i, column));
        return out;
    }
    Strings Row(int row) const {
        Strings out;
        for (int c = 0; c < CodeList().GetColumnCount(); ++c)
            out.push_back(CodeList().GetItemText(row, c));
        return out;
    }
    Strings Selected() const {
        Strings out;
        CodeList().GetSelectedItems(out);
        return out;
    }
    void Select(const Strings& codes) {
        CodeList().ClearSelection();
        CodeList().SelectItems(codes);
    }
};

TEST_F(AccountDialogTest, SubAccountsMayFollowOnlyAnOrdinaryShortLeaf) {
    const std::string longest = "1111111111111111111-11111";  // 25 characters
    Seed({{"1001", "现金"},
          {"1002", "银行存款"},
          {"1002-1", "工行"},
          {"1003", "外币存款"},
          {"1004", "往来"},
          {"1005", "固定资产"},
          {"1006", "备用金"},
          {"1111111111111111111", "长代码"},
          {longest, "最长"}});
    Sql("Update SUBT Set FZ='2',FZN='0001' Where KNO='1003'");
    Sql("Update SUBT Set OP='a' Where KNO='1004'");
    Sql("Insert Into AST(KNO) Values('1005')");
    const struct {
        std::string code;
        bool enters;
    } cases[] = {
        {"1002", true},    // has sub-accounts
        {"1006", true},    // ordinary leaf
        {"1003", false},   // auxiliary accounting
        {"1004", false},   // bound
        {"1005", false},   // an asset card's account
        {longest, false},  // no room for a level
        {"9999", false},   // no such account
    };
    AccountDialog dialog(CZwSubt::ledgerMode, &db, kCodeBrowse, "", false, false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(dialog.CanEnterCode(c.code), c.enters);
    }

    // Opening a leaf that may not have sub-accounts does nothing; an ordinary leaf shows its empty level.
    dialog.show();
    dialog.Select({"1003"});
    dialog.OnCommand(res::kSubtOpenButton);
    EXPECT_EQ(dialog.CurrentCode(), "");
    dialog.Select({"1006"});
    dialog.OnCommand(res::kSubtOpenButton);
    EXPECT_EQ(dialog.CurrentCode(), "1006");
    EXPECT_EQ(dialog.CodeList().GetItemCount(), 0);
    EXPECT_EQ(dialog.control<QPushButton>(res::kSubtCloseButton)->text(), "&X.后退");
    dialog.OnCommand(res::kSubtCloseButton);
    EXPECT_EQ(dialog.CurrentCode(), "");
    EXPECT_TRUE(dialog.isVisible());
    dialog.OnCommand(res::kSubtCloseButton);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(AccountRows, OpeningFiguresShowSideAmountAndPrice) {
    const struct {
        double nu, my;
        Strings texts;  // quantity, price, side, amount
    } cases[] = {
        {0, 0.0000005, {"", "", "平", "0.00"}}, {0, -12.5, {"", "", "贷", "12.50"}},
        {4, 40, {"4", "10.00", "借", "40.00"}}, {3, 10, {"3", "3.3333", "借", "10.00"}},
        {2.5, -10, {"2.5", "", "贷", "10.00"}},
    };
    COpeningTotals totals;
    for (const auto& c : cases)
        EXPECT_EQ(OpeningColumnTexts({"1001", c.nu, c.my}, totals), c.texts);
    EXPECT_DOUBLE_EQ(totals.dDebit, 50);
    EXPECT_DOUBLE_EQ(totals.dCredit, 22.5);
    EXPECT_EQ(OpeningTotalText(1234567.5), "1,234,567.50");
    EXPECT_EQ(OpeningTotalText(0), "0.00");
}

TEST(AccountRows, MonthRangeOfAQuery) {
    const struct {
        const char* first;
        const char* last;
        const char* message;  // "" when accepted
        bool focusLast;
        const char* shownFirst;
        const char* shownLast;
    } cases[] = {
        {"3", "3", "", false, "03", "03"},
        {"1", "12", "", false, "01", "12"},
        {"3", "1", "终止月份不得小于起始月份，请重输！", true, "3", "1"},
        {"", "5", "起始月份必须在1～12之内，请重输！", false, "", "5"},
        {"13", "5", "起始月份必须在1～12之内，请重输！", false, "13", "5"},
        {"2", "0", "终止月份必须在1～12之内，请重输！", true, "2", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + ".." + c.last);
        std::string first = c.first, last = c.last, message;
        bool focusLast = false;
        EXPECT_EQ(CheckMonthRange(first, last, message, focusLast), *c.message == '\0');
        EXPECT_EQ(message, c.message);
        if (*c.message) {
            EXPECT_EQ(focusLast, c.focusLast);
        }
        EXPECT_EQ(first, c.shownFirst);
        EXPECT_EQ(last, c.shownLast);
    }
}

TEST_F(AccountDialogTest, OpeningUseShowsSummedBalancesAndTakesThemOnLeaves) {
    Seed({{"1001", "库存现金"},
          {"1002", "银行存款"},
          {"1002-1", "工行"},
          {"1002-2", "农行"},
          {"2202", "应付账款"}});
    Opening("1001", 1, 40);
    Opening("1002-1", 1, 100);
    Opening("1002-2", -1, 30);
    Opening("2202", -1, 110);
    AccountDialog dialog(CZwSubt::ledgerMode, &db, kCodeBrowse, "", false, true);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "设置修改账户、调整年初账户余额");
    EXPECT_EQ(dialog.CodeList().GetColumnHeading(5), "金额余额");
    EXPECT_EQ(dialog.Row(1), (Strings{"1002", "银行存款", "", "", "借", "70.00"}));
    EXPECT_EQ(dialog.Row(2), (Strings{"2202", "应付账款", "", "", "贷", "110.00"}));
    EXPECT_EQ(Text(dialog, res::kSubtDebitTotal), "110.00");
    EXPECT_EQ(Text(dialog, res::kSubtCreditTotal), "110.00");
    EXPECT_EQ(Text(dialog, res::kSubtDifference), "0.00");
    EXPECT_FALSE(dialog.control(res::kSubtFirstMonth)->isVisible());

    // Enter on a summary account shows its children; on a leaf it opens the edit with the figures.
    dialog.Select({"1002"});
    dialog.OnCommand(res::kIdOk);
    EXPECT_EQ(dialog.CurrentCode(), "1002");
    EXPECT_EQ(dialog.Column(4), (Strings{"借", "贷"}));
    test::answerModal<CZwSubtEditDlg>([](CZwSubtEditDlg& edit) {
        EXPECT_EQ(edit.windowTitle(), "修改账户代码、名称和期初数...");
        EXPECT_EQ(Text(edit, res::kAccountAmountEdit), "30.00");
        test::setEditText(edit, res::kAccountAmountEdit, "40");
        edit.OnCommand(res::kIdOk);
    });
    dialog.Select({"1002-2"});
    dialog.OnCommand(res::kIdOk);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Row(1), (Strings{"1002-2", "农行", "", "", "贷", "40.00"}));
    EXPECT_EQ(Text(dialog, res::kSubtDifference), "60.00");
}

TEST_F(AccountDialogTest, SetUpAddsAccountsUntilCancelledAndShowsAttributes) {
    Seed({{"1001", "库存现金"}, {"1002", "银行存款"}, {"1002-1", "美元户"}});
    Sql("Insert Into WBT(WNO,NA,HO) Values('0001','美元','')");
    Sql("Update SUBT Set FZ='2',FZN='0001' Where KNO='1002-1'");
    Sql("Update SUBT Set DL='1' Where KNO='1002'");
    Sql("Update SUBT Set FZ='1',FZN='千克' Where KNO='1001'");
    AccountDialog dialog(CZwSubt::ledgerMode, &db, kCodeBrowse, "", false, false);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "设置或修改账户");
    EXPECT_FALSE(dialog.control(res::kSubtCurrentEdit)->isVisible());
    EXPECT_EQ(dialog.Row(0), (Strings{"1001", "库存现金", "数量(千克)", "", "", ""}));
    EXPECT_EQ(dialog.Row(1), (Strings{"1002", "银行存款", "", "多栏账", "", ""}));
    dialog.Select({"1002"});
    dialog.OnCommand(res::kSubtEnterButton);
    EXPECT_EQ(Text(dialog, res::kSubtParentStatic), "1002  银行存款");
    EXPECT_EQ(dialog.Row(0), (Strings{"1002-1", "美元户", "外币(美元)", "", "借方", ""}));
    dialog.OnCommand(res::kSubtCloseButton);

    // New adds one account after another until the edit dialog is cancelled.
    dialog.Select({"1002"});
    test::answerModal<CZwSubtEditDlg>([](CZwSubtEditDlg& edit) {
        EXPECT_EQ(Text(edit, res::kAccountLevelEdit), "1003");
        test::setEditText(edit, res::kAccountNameEdit, "其他货币资金");
        test::answerModal<CZwSubtEditDlg>([](CZwSubtEditDlg& second) { second.reject(); });
        edit.OnCommand(res::kIdOk);
    });
    dialog.OnCommand(res::kSubtNewButton);
    EXPECT_EQ(dialog.Column(0), (Strings{"1001", "1002", "1003"}));
    EXPECT_EQ(dialog.CodeList().GetSelectedIndexes(), std::vector<int>{2});
    EXPECT_EQ(Text(dialog, res::kSubtCurrentEdit), "1003");

    // "属性(&K)" sits before delete in the list's menu and opens the attribute dialog.
    QAction* attributes = nullptr;
    for (QAction* action : dialog.CodeList().ContextMenu().actions())
        if (ui::MenuCommandId(*action) == res::kCmdDelete)
            break;
        else
            attributes = action;
    ASSERT_NE(attributes, nullptr);
    EXPECT_EQ(attributes->text(), "属性(&K)");
    dialog.CodeList().UpdateContextMenu();
    EXPECT_TRUE(attributes->isEnabled());
    test::answerModal<CZwSubtAttrDlg>([](CZwSubtAttrDlg& attr) {
        attr.control<QCheckBox>(res::kAttrQuantityCheck)->click();
        test::setEditText(attr, res::kAttrUnitEdit, "张");
        attr.OnCommand(res::kIdOk);
    });
    dialog.CodeList().OnCommand(res::kCmdAccountAttributes);
    EXPECT_EQ(dialog.Row(2), (Strings{"1003", "其他货币资金", "数量(张)", "", "", ""}));
    EXPECT_EQ(dialog.CodeList().GetSelectedIndexes(), std::vector<int>{2});
}

TEST_F(AccountDialogTest, QueryUseChecksTheMonthsAndHandsBackTheChoice) {
    Seed({{"1001", "库存现金"}, {"1002", "银行存款"}, {"1002-1", "工行"}});
    AccountDialog dialog(CZwSubt::ledgerMode, &db, 3, "1002-", true, false, true, false, false, false);
    dialog.SetPeriod("20060301");
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "查询选取账户");
    EXPECT_EQ(Text(dialog, res::kSubtPeriodLabel), "查询时间：2006 年");
    EXPECT_EQ(dialog.Selected(), Strings{"1002"});
    EXPECT_TRUE(dialog.control(res::kSubtCurrentEdit)->isEnabled());
    EXPECT_FALSE(dialog.control(res::kSubtOwnBookCheck)->isVisible());
    EXPECT_FALSE(dialog.control(res::kSubtDebitTotal)->isVisible());
    // 多栏账 is offered for a summary account, 隐藏空栏 only once it is ticked.
    EXPECT_TRUE(dialog.control(res::kSubtMultiColumnCheck)->isVisible());
    EXPECT_FALSE(dialog.control(res::kSubtHideEmptyCheck)->isVisible());
    dialog.control<QCheckBox>(res::kSubtMultiColumnCheck)->click();
    EXPECT_TRUE(dialog.control(res::kSubtHideEmptyCheck)->isVisible());

    EXPECT_EQ(Text(dialog, res::kSubtFirstMonth), "03");
    EXPECT_EQ(Text(dialog, res::kSubtLastMonth), "01");
    dialog.OnCommand(res::kIdOk);
    EXPECT_EQ(prompt.lastText(), "终止月份不得小于起始月份，请重输！");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.CurrentCode(), "");

    test::setEditText(dialog, res::kSubtFirstMonth, "3");
    test::setEditText(dialog, res::kSubtLastMonth, "3");
    dialog.OnCommand(res::kIdOk);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.CurrentCode(), "1002");
    EXPECT_EQ(dialog.SelectedCodes(), Strings{"1002"});
    EXPECT_EQ(dialog.FirstMonth(), "03");
    EXPECT_EQ(dialog.LastMonth(), "03");
    EXPECT_EQ(dialog.CurrentAccountText(), "1002");
    EXPECT_TRUE(dialog.Unreviewed());
    EXPECT_TRUE(dialog.MultiColumn());
}

TEST_F(AccountDialogTest, ChooserAnswersALeafAccount) {
    Seed({{"1001", "库存现金"}, {"1002", "银行存款"}, {"1002-1", "工行"}, {"1002-2", "农行"}});
    test::answerModalWhenIdle<CZwSubtDlg>([](CZwSubtDlg& chooser) {
        // A summary preset opens its level for a chooser of lowest-level accounts.
        EXPECT_EQ(chooser.CurrentCode(), "1002");
        chooser.CodeList().ClearSelection();
        chooser.CodeList().SelectItems({"1002-2"});
        chooser.OnCommand(res::kIdOk);
    });
    const std::optional<ChosenCode> chosen = ChooseAccount(&db, kCodeChooseLowest, "1002");
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->code, "1002-2");
    test::answerModalWhenIdle<CZwSubtDlg>(
        [](CZwSubtDlg& chooser) { chooser.OnCommand(res::kSubtCloseButton); });
    EXPECT_FALSE(ChooseAccount(&db, kCodeChooseAny, "1001"));
}

TEST_F(AccountDialogTest, CopyClearsTheBindingsOfTheCopiedAccountsOnly) {
    Seed({{"1002", "银行存款"}, {"1002-1", "工行"}, {"10031", "其他"}});
    // Bindings are on lowest-level accounts: a bound account takes no sub-account.
    Sql("Update SUBT Set OP='a',K0='1',DW='1' Where KNO<>'1002'");
    AccountDialog dialog(CZwSubt::ledgerMode, &db, kCodeBrowse, "", false, false);
    std::string target = "1003";
    ASSERT_TRUE(dialog.PasteCode(&db, "1002", target, false));
    EXPECT_EQ(target, "1003");
    EXPECT_EQ(Column("Select KNO||':'||OP||K0||DW From SUBT Order By KNO"),
              (Strings{"1002:0", "1002-1:a11", "1003:0", "1003-1:0", "10031:a11"}));

    // A move keeps them: it is the same account under another code.
    target = "1004";
    Sql("Update SUBT Set OP='a' Where KNO='1003'");
    ASSERT_TRUE(dialog.PasteCode(&db, "1003", target, true));
    EXPECT_EQ(Column("Select KNO||':'||OP From SUBT Where KNO Like '1004*' Order By KNO"),
              (Strings{"1004:a", "1004-1:0"}));
}

TEST_F(AccountDialogTest, DeleteGoesOnPastARefusedAccount) {
    Seed({{"1001", "库存现金"},
          {"1002", "银行存款"},
          {"1002-1", "工行"},
          {"1003", "其他"},
          {"1601", "固定资产"}});
    AddLine("1001");
    Sql("Insert Into AST(KNO) Values('1002-1')");
    AccountDialog dialog(CZwSubt::ledgerMode, &db, kCodeBrowse, "", false, false);
    dialog.show();
    dialog.Select({"1001", "1002", "1003", "1601"});
    prompt.queueAnswer(platform::Answer::Yes);
    dialog.OnCommand(res::kSubtDeleteButton);
    EXPECT_EQ(prompt.texts(),
              (Strings{"真的要删除吗？", "“1002”已被引用，不能删除！", "“1001”已被引用，不能删除！"}));
    EXPECT_EQ(Codes(), (Strings{"1001", "1002", "1002-1"}));
    EXPECT_EQ(dialog.Column(0), (Strings{"1001", "1002"}));
}

TEST_F(AccountDialogTest, WithoutTheRightTheDialogOnlyBrowsesAndChooses) {
    Seed({{"1001", "库存现金"}, {"1002", "银行存款"}});
    ASSERT_TRUE(set.logOn("101"));  // holds only "0001"
    AccountDialog dialog(CZwSubt::ledgerMode, &db, kCodeChooseAny, "1002", false, false);
    dialog.show();
    EXPECT_FALSE(dialog.MayChange());
    for (int id :
         {res::kSubtNewButton, res::kSubtModifyButton, res::kSubtDeleteButton, res::kSubtAttributeButton})
        EXPECT_FALSE(dialog.control(id)->isEnabled()) << id;
    for (int id : {res::kCmdNew, res::kCmdModify, res::kCmdDelete, res::kCmdPaste, res::kCmdCut,
                   res::kCmdAccountAttributes})
        EXPECT_FALSE(dialog.CodeList().IsCommandEnabled(id)) << id;
    EXPECT_TRUE(dialog.CodeList().IsCommandEnabled(res::kCmdCopy));
    dialog.OnCommand(res::kSubtOpenButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.CurrentCode(), "1002");
}

// Copying an account tells each refusal with the year file free: another program's voucher save made
// while the box is up goes through.
TEST_F(AccountDialogTest, CopyTellsItsRefusalsWithTheYearFileFree) {
    Seed({{"1002", "银行存款"},
          {"1002-7", "七号户"},
          {"1003", "其他货币资金"},
          {"6602", "管理费用"},
          {"6602-7", "办公费"},
          {"6603", "财务费用"}});
    AccountDialog dialog(CZwSubt::ledgerMode, &db, kCodeBrowse, "", false, false);
    dialog.show();
    VoucherSavedWhileBoxShown boxes(db.name());
    const auto enter = [&](const std::string& code) {
        dialog.OnCommand(res::kSubtCloseButton);  // 后退 to the top
        dialog.Select({code});
        dialog.OnCommand(res::kSubtEnterButton);
    };
    const auto copy = [&](const std::string& level, const std::string& code) {
        enter(level);
        dialog.Select({code});
        dialog.CodeList().SendCommand(res::kCmdCopy);
    };
    // The target code is taken.
    copy("6602", "6602-7");
    enter("1002");
    dialog.CodeList().SendCommand(res::kCmdPaste);
    // The source went meanwhile, deleted by another operator.
    CDaoDatabase operatorB(db.name());
    operatorB.execute("Delete From SUBT Where KNO='6602-7'", platform::dbFailOnError);
    enter("6603");
    dialog.CodeList().SendCommand(res::kCmdPaste);
    // The level pasted into went meanwhile.
    copy("1002", "1002-7");
    enter("1003");
    operatorB.execute("Delete From SUBT Where KNO='1003'", platform::dbFailOnError);
    dialog.CodeList().SendCommand(res::kCmdPaste);
    EXPECT_EQ(boxes.saves(),
              (Strings{"目标对象“1002-7”已存在，不能覆盖！ | ok", "源对象“6602-7”已不存在，不能粘贴！ | ok",
                       "上级“1003”已被其他操作员删除或改了编码，不能插入“1003-7”！ | ok"}));
    EXPECT_EQ(Codes(), (Strings{"1002", "1002-7", "6602", "6603"}));
}

// The list shows the empty level of 6602-1 (办公费); another program swaps the codes (6602-1 → 6602-8,
// 6602-3 折旧费 → 6602-1) before 新增 opens the account dialog. The level the user chose is 办公费: the
// new account is refused, not put under 折旧费. Without the swap, and in the list read again after it,
// it goes in.
TEST_F(AccountDialogTest, ANewAccountGoesUnderTheAccountTheListShowed) {
    for (const bool swapped : {true, false}) {
        SCOPED_TRACE(swapped ? "swapped while the level is shown" : "no change");
        Sql("Delete From SUBT");
        Seed({{"6602", "管理费用"}, {"6602-1", "办公费"}, {"6602-3", "折旧费"}});
        prompt.clear();
        AccountDialog dialog(CZwSubt::ledgerMode, &db, kCodeBrowse, "", false, false);
        dialog.show();
        for (const char* level : {"6602", "6602-1"}) {
            dialog.Select({level});
            dialog.OnCommand(res::kSubtOpenButton);
        }
        ASSERT_EQ(dialog.CurrentCode(), "6602-1");
        if (swapped) {
            ASSERT_TRUE(test::SwapAccountsInOtherProgram(db.name()));
        }
        const auto add = [&dialog] {
            test::answerModalWhenIdle<CZwSubtEditDlg>([](CZwSubtEditDlg& edit) {
                test::setEditText(edit, res::kAccountNameEdit, "新明细");
                edit.OnCommand(res::kIdOk);
                if (edit.isVisible()) {
                    edit.OnCommand(res::kIdCancel);
                    return;
                }
                // Stored: the dialog opens again for the next account, cancelled at once.
                test::answerModalWhenIdle<CZwSubtEditDlg>(
                    [](CZwSubtEditDlg& next) { next.OnCommand(res::kIdCancel); });
            });
            dialog.OnCommand(res::kSubtNewButton);
        };
        add();
        EXPECT_EQ(prompt.lastText(),
                  swapped ? "上级“6602-1”已被其他操作员删除或改了编码，不能插入“6602-1-1”！" : "");
        EXPECT_EQ(Column("Select KNO||' '||NA From SUBT Where KNO Like '6602-1-*'"),
                  swapped ? Strings{} : Strings{"6602-1-1 新明细"});
        if (!swapped) continue;
        // The level read again is 折旧费's: what the user adds now goes there.
        prompt.clear();
        add();
        EXPECT_EQ(prompt.lastText(), "");
        EXPECT_EQ(Column("Select KNO||' '||NA From SUBT Where KNO Like '6602-1-*'"),
                  Strings{"6602-1-1 新明细"});
    }
}

// The list shows the level of 6602-1 (办公费); another program swaps the codes (6602-1 → 6602-8,
// 6602-3 折旧费 → 6602-1) before 粘贴. The copy is refused, not put under 折旧费; pasted again, in the
// level read after the refusal, it goes in. Without the swap it goes in at once.
TEST_F(AccountDialogTest, APasteGoesUnderTheAccountTheListShowed) {
    for (const bool swapped : {true, false}) {
        SCOPED_TRACE(swapped ? "swapped while the level is shown" : "no change");
        Sql("Delete From SUBT");
        Seed({{"1002", "银行存款"},
              {"1002-7", "七号户"},
              {"6602", "管理费用"},
              {"6602-1", "办公费"},
              {"6602-1-1", "甲"},
              {"6602-3", "折旧费"},
              {"6602-3-1", "乙"}});
        prompt.clear();
        AccountDialog dialog(CZwSubt::ledgerMode, &db, kCodeBrowse, "", false, false);
        dialog.show();
        dialog.Select({"1002"});
        dialog.OnCommand(res::kSubtOpenButton);
        dialog.Select({"1002-7"});
        dialog.CodeList().SendCommand(res::kCmdCopy);
        dialog.OnCommand(res::kSubtCloseButton);
        for (const char* level : {"6602", "6602-1"}) {
            dialog.Select({level});
            dialog.OnCommand(res::kSubtOpenButton);
        }
        ASSERT_EQ(dialog.CurrentCode(), "6602-1");
        if (swapped) {
            ASSERT_TRUE(test::SwapAccountsInOtherProgram(db.name()));
        }
        const auto pasted = [this] {
            return Column(
                "Select s.KNO||' '||p.NA||'/'||s.NA From SUBT s Join SUBT p On p.KNO='6602-1' "
                "Where s.KNO Like '6602-1-*' Order By s.KNO");
        };
        dialog.CodeList().SendCommand(res::kCmdPaste);
        EXPECT_EQ(prompt.lastText(),
                  swapped ? "上级“6602-1”已被其他操作员删除或改了编码，不能插入“6602-1-7”！" : "");
        const Strings expected =
            swapped ? Strings{"6602-1-1 折旧费/乙"} : Strings{"6602-1-1 办公费/甲", "6602-1-7 办公费/七号户"};
        EXPECT_EQ(pasted(), expected);
        if (!swapped) continue;
        prompt.clear();
        dialog.CodeList().SendCommand(res::kCmdPaste);
        EXPECT_EQ(prompt.lastText(), "");
        EXPECT_EQ(pasted(), (Strings{"6602-1-1 折旧费/乙", "6602-1-7 折旧费/七号户"}));
    }
}

// The user selects 6602-1 (办公费) in the list of 6602's level and presses 属性 after another program
// swapped the codes: the dialog reads 6602-1, 折旧费 now, and its OK writes nothing into it. Without
// the swap it writes.
TEST_F(AccountDialogTest, AttributesGoToTheAccountsTheListShowed) {
    for (const bool swapped : {true, false}) {
        SCOPED_TRACE(swapped ? "swapped while the level is shown" : "no change");
        Sql("Delete From SUBT");
        Seed({{"6602", "管理费用"}, {"6602-1", "办公费"}, {"6602-3", "折旧费"}});
        prompt.clear();
        AccountDialog dialog(CZwSubt::ledgerMode, &db, kCodeBrowse, "", false, false);
        dialog.show();
        dialog.Select({"6602"});
        dialog.OnCommand(res::kSubtOpenButton);
        dialog.Select({"6602-1"});
        if (swapped) {
            ASSERT_TRUE(test::SwapAccountsInOtherProgram(db.name()));
        }
        test::answerModalWhenIdle<CZwSubtAttrDlg>([](CZwSubtAttrDlg& attributes) {
            attributes.control<QCheckBox>(res::kAttrQuantityCheck)->click();
            test::setEditText(attributes, res::kAttrUnitEdit, "件");
            attributes.OnCommand(res::kIdOk);
            if (attributes.isVisible()) attributes.OnCommand(res::kIdCancel);
        });
        dialog.OnCommand(res::kSubtAttributeButton);
        EXPECT_EQ(prompt.lastText(), swapped ? "被选择对象已被删除，无法更新设置！" : "");
        EXPECT_EQ(Column("Select KNO||' '||NA||' '||FZ||FZN From SUBT Where KNO Like '6602-*' Order By KNO"),
                  swapped ? (Strings{"6602-1 折旧费 0", "6602-8 办公费 0"})
                          : (Strings{"6602-1 办公费 1件", "6602-3 折旧费 0"}));
    }
}

// An account cut, then changed with 修改 in the same program, moves as changed: nobody else touched it.
TEST_F(AccountDialogTest, AnAccountCutAndThenChangedMovesAsChanged) {
    Seed({{"6602", "管理费用"}, {"6602-1", "办公费"}, {"6603", "财务费用"}, {"6603-2", "利息"}});
    AccountDialog dialog(CZwSubt::ledgerMode, &db, kCodeBrowse, "", false, false);
    dialog.show();
    dialog.Select({"6602"});
    dialog.OnCommand(res::kSubtEnterButton);
    dialog.Select({"6602-1"});
    dialog.CodeList().SendCommand(res::kCmdCut);
    test::answerModal<CZwSubtEditDlg>([](CZwSubtEditDlg& edit) {
        test::setEditText(edit, res::kAccountNameEdit, "办公用品");
        edit.OnCommand(res::kIdOk);
    });
    dialog.OnCommand(res::kSubtModifyButton);
    dialog.OnCommand(res::kSubtCloseButton);
    dialog.Select({"6603"});
    dialog.OnCommand(res::kSubtEnterButton);
    dialog.CodeList().SendCommand(res::kCmdPaste);
    EXPECT_EQ(prompt.texts(), Strings{});
    EXPECT_EQ(Column("Select KNO||':'||NA From SUBT Order By KNO"),
              (Strings{"6602:管理费用", "6603:财务费用", "6603-1:办公用品", "6603-2:利息"}));

    // One changed by another operator after the cut is still refused.
    dialog.Select({"6603-2"});
    dialog.CodeList().SendCommand(res::kCmdCut);
    Sql("Update SUBT Set NA='手续费' Where KNO='6603-2'");
    dialog.OnCommand(res::kSubtCloseButton);
    dialog.Select({"6602"});
    dialog.OnCommand(res::kSubtEnterButton);
    dialog.CodeList().SendCommand(res::kCmdPaste);
    EXPECT_TRUE(prompt.lastText().starts_with("“6603-2”已被其他操作员修改"))
        << testing::PrintToString(prompt.texts());
}

}  // namespace
