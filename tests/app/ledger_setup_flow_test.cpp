// A newcomer's first set-up through the ledger's set-up menu: a chart of accounts, attributes of
// several accounts at once, opening balances that balance and voucher classes, all still there after
// logging on again.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "common/query_rows.h"
#include "fixtures/account_set.h"
#include "fixtures/program_test.h"
#include "ledger/account_attr_dlg.h"
#include "ledger/account_edit_dlg.h"
#include "ledger/account_subject_dlg.h"
#include "ledger/voucher_class_dlg.h"
#include "ledger/voucher_class_edit_dlg.h"
#include "platform/scripted_prompt.h"
#include "res/account_edit_ids.h"
#include "res/account_subject_ids.h"
#include "res/ledger_ids.h"
#include "res/voucher_class_ids.h"
#include "ui/dialog_fixture.h"

namespace {

using Strings = std::vector<std::string>;

// Answers the next edit dialogs of a New command in turn, one account per pair of code and name, then
// cancels.
void AddAccounts(std::vector<std::pair<const char*, const char*>> accounts) {
    // The handler runs when the dialog opens, after this function has returned, so it keeps its
    // own copy of the list. Each run enters the first pair and hands on the rest: n pairs answer n
    // + 1 dialogs, so the six accounts of the chart take seven, the last one rejected.
    test::answerModal<CZwSubtEditDlg>([accounts](CZwSubtEditDlg& edit) {
        if (accounts.empty()) {
            edit.reject();
            return;
        }
        // Arms the answer for the remaining pairs before OK is pressed, so that the next dialog
        // finds it waiting. The last pair hands on an empty list, which makes the following run
        // cancel.
        AddAccounts({accounts.begin() + 1, accounts.end()});
        test::setEditText(edit, res::kAccountLevelEdit, accounts.front().first);
        test::setEditText(edit, res::kAccountNameEdit, accounts.front().second);
        edit.OnCommand(res::kIdOk);
    });
}

// The same chain as AddAccounts for the voucher class dialog, which has its own field and OK ids;
// the four classes below take five dialogs.
void AddClasses(std::vector<std::pair<const char*, const char*>> classes) {
    test::answerModal<CZwCerClsEditDlg>([classes](CZwCerClsEditDlg& edit) {
        if (classes.empty()) {
            edit.reject();
            return;
        }
        AddClasses({classes.begin() + 1, classes.end()});
        test::setEditText(edit, res::kVoucherClassCodeEdit, classes.front().first);
        test::setEditText(edit, res::kVoucherClassNameEdit, classes.front().second);
        edit.OnCommand(res::kVoucherClassOkButton);
    });
}

void Select(CZwSubtDlg& dialog, const Strings& codes) {
    // Cleared first, so that a selection left by an earlier step cannot join the codes asked for.
    dialog.CodeList().ClearSelection();
    dialog.CodeList().SelectItems(codes);
}

// Enters an account's opening amount through the opening use's edit dialog.
void EnterOpening(CZwSubtDlg& dialog, const char* code, const char* amount, bool credit) {
    // Armed before the button that opens the dialog, since a modal dialog would otherwise wait
    // unanswered. The amount is typed without a sign and the radio button carries the direction,
    // read back below as F 1 or -1 beside a positive MY.
    test::answerModal<CZwSubtEditDlg>([amount, credit](CZwSubtEditDlg& edit) {
        test::setEditText(edit, res::kAccountAmountEdit, amount);
        edit.control<QRadioButton>(credit ? res::kAccountCreditRadio : res::kAccountDebitRadio)
            ->setChecked(true);
        edit.OnCommand(res::kIdOk);
    });
    Select(dialog, {code});
    dialog.OnCommand(res::kSubtOpenButton);
}

TEST(LedgerSetupFlow, ChartOpeningBalancesAndClassesSurviveALogOnAgain) {
    // Declared before the program, so it is destroyed after it and is in place for the whole run.
    platform::ScopedScriptedPrompt prompt;
    test::ProgramApp app;
    test::AccountSet set(app);
    ASSERT_TRUE(set.logOn("102"));

    // 设置 → 会计科目: the chart, a sub-account, and a multi-column book for two accounts at once.
    test::answerModalWhenIdle<CZwSubtDlg>([](CZwSubtDlg& accounts) {
        AddAccounts({{"1001", "库存现金"},
                     {"1002", "银行存款"},
                     {"2202", "应付账款"},
                     {"4001", "实收资本"},
                     {"6001", "主营业务收入"},
                     {"6602", "管理费用"}});
        accounts.OnCommand(res::kSubtNewButton);
        Select(accounts, {"1002"});
        accounts.OnCommand(res::kSubtEnterButton);
        // Inside 1002 the field takes only the part of the code that belongs to this level: 1 is
        // stored as 1002-1.
        AddAccounts({{"1", "工行"}});
        accounts.OnCommand(res::kSubtNewButton);
        accounts.OnCommand(res::kSubtCloseButton);  // back to the top level

        test::answerModal<CZwSubtAttrDlg>([](CZwSubtAttrDlg& attributes) {
            // A click toggles the box, so the DL of 1 expected for both accounts relies on it
            // opening unticked.
            attributes.control<QCheckBox>(res::kAttrMultiColumnCheck)->click();
            attributes.OnCommand(res::kIdOk);
        });
        Select(accounts, {"6001", "6602"});
        accounts.OnCommand(res::kSubtAttributeButton);
        // The button that left 1002's level above ends the dialog when pressed at the top level.
        accounts.OnCommand(res::kSubtCloseButton);
    });
    ASSERT_TRUE(app.ExecuteCommand(res::kCmdAccounts));

    // 设置 → 年初科目余额: debit and credit come out equal.
    QString debit, credit, difference;
    test::answerModalWhenIdle<CZwSubtDlg>([&](CZwSubtDlg& opening) {
        EnterOpening(opening, "1001", "2000", false);
        EnterOpening(opening, "4001", "5000", true);
        // 1002 has a sub-account by now, so opening it shows its level and no edit dialog. That is
        // why EnterOpening is not used here, and why no opening row for 1002 itself is expected
        // below.
        Select(opening, {"1002"});
        opening.OnCommand(res::kSubtOpenButton);  // a summary account: its level
        EnterOpening(opening, "1002-1", "3000", false);
        opening.OnCommand(res::kSubtCloseButton);
        // Read after leaving 1002's level and before the dialog closes, while its labels still
        // exist. Debit is 2000 + 3000 and credit 5000, hence a difference of 0.00.
        debit = opening.control<QLabel>(res::kSubtDebitTotal)->text();
        credit = opening.control<QLabel>(res::kSubtCreditTotal)->text();
        difference = opening.control<QLabel>(res::kSubtDifference)->text();
        opening.OnCommand(res::kSubtCloseButton);
    });
    ASSERT_TRUE(app.ExecuteCommand(res::kCmdOpeningBalances));
    EXPECT_EQ(debit, "5,000.00");
    EXPECT_EQ(credit, "5,000.00");
    EXPECT_EQ(difference, "0.00");

    // 设置 → 凭证分类设置.
    test::answerModalWhenIdle<CZwCerClsDlg>([](CZwCerClsDlg& classes) {
        AddClasses({{"J", "记账凭证"}, {"S", "收款凭证"}, {"F", "付款凭证"}, {"Z", "转账凭证"}});
        classes.OnCommand(res::kVoucherClassNewButton);
        classes.reject();
    });
    ASSERT_TRUE(app.ExecuteCommand(res::kCmdVoucherClasses));

    // The checks come after a second log-on, so they judge what was stored, not what the dialogs
    // held.
    ASSERT_TRUE(set.logOn("102"));
    CDaoDatabase& db = set.db();
    EXPECT_EQ(test::ColumnValues(db, "Select KNO||' '||NA||' '||DL From SUBT Order By KNO"),
              (Strings{"1001 库存现金 0", "1002 银行存款 0", "1002-1 工行 0", "2202 应付账款 0",
                       "4001 实收资本 0", "6001 主营业务收入 1", "6602 管理费用 1"}));
    // F times MY gives the signed amount, and the three rows cancel out: 2000 + 3000 - 5000 = 0.
    EXPECT_EQ(test::ColumnValues(db, "Select KNO||' '||F||' '||MY From P0 Where CER='' Order By KNO"),
              (Strings{"1001 1 2000.0", "1002-1 1 3000.0", "4001 -1 5000.0"}));
    EXPECT_EQ(test::ColumnValues(db, "Select CNO||NA From CerCls Order By CNO"),
              (Strings{"F付款凭证", "J记账凭证", "S收款凭证", "Z转账凭证"}));
    // The record is not cleared along the way, so this covers both log-ons and all the commands:
    // none may show a message.
    EXPECT_EQ(prompt.texts(), Strings{});
}

}  // namespace
