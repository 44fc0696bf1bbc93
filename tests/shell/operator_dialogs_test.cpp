// The operators dialog with its two lists, the operator dialog and the password dialog, driven as
// the user drives them.
#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <memory>

#include "common/second_process_lock.h"
#include "core/loaded_copy.h"
#include "operator_fixture.h"
#include "platform/scripted_prompt.h"
#include "platform/sql_error.h"
#include "res/command_ids.h"
#include "res/operator_ids.h"
#include "shell/operator_dlg.h"
#include "shell/operator_edit_dlg.h"
#include "shell/operator_lists.h"
#include "shell/operator_store.h"
#include "shell/password_dlg.h"
#include "ui/dialog_fixture.h"
#include "ui/kw_edit.h"

namespace shelltest {
namespace {

// A click on the item's check box, as the list's view makes it.
void ClickBox(CKwListCtrl& list, int row) {
    // Going through the model with Qt::CheckStateRole takes the path of a real click, so the list
    // can write the right or refuse it. The state is read first because a click asks for the
    // opposite of what is shown, and a refused click leaves the mark as it was.
    QAbstractItemModel& model = *list.CurrentView().model();
    const QModelIndex index = model.index(row, 0);
    const bool checked = model.data(index, Qt::CheckStateRole).toInt() == Qt::Checked;
    model.setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

// The rows of a list as "text" or, for a list with check boxes, "[x] text".
Texts Rows(const CKwListCtrl& list, bool marks) {
    // The columns of a row are joined with one blank, so code 101 and its name become "101 管理员".
    // Marks are read through GetItemMark and so show what the list holds after a click, whether it
    // was accepted or refused.
    Texts rows;
    for (int row = 0; row < list.GetItemCount(); ++row) {
        std::string text;
        for (int column = 0; column < list.GetColumnCount(); ++column)
            text += (column ? " " : "") + list.GetItemText(row, column);
        rows.push_back(marks ? (list.GetItemMark(row) ? "[x] " : "[ ] ") + text : text);
    }
    return rows;
}

// Turns each menu entry into the command number held in the action's data, and a separator into
// "-", so that a menu can be compared or searched as plain texts.
Texts MenuIds(const QMenu& menu) {
    Texts ids;
    for (const QAction* action : menu.actions())
        ids.push_back(action->isSeparator() ? "-" : std::to_string(action->data().toInt()));
    return ids;
}

std::string LabelText(const COperatorDlg& dialog) {
    return dialog.control<QLabel>(res::kPermissionLabel)->text().toStdString();
}

// Adds a dialog host, a scripted prompt that records the messages shown, and two module rights to
// the logged-on year file. The base class builds the account set as a member, so the year file
// already exists when SetUp names the rights. A stored right is four digits: module 1 and right 26
// give 0126, while the shared rights begin with 00.
struct OperatorDialogTest : OperatorTest {
    test::TestDialogHost host;
    platform::ScopedScriptedPrompt prompt;

    void SetUp() override {
        ledger.rights = {{"26", "凭证录入"}, {"27", "凭证审核"}};
        OperatorTest::SetUp();
        // The year file was made before the module named its rights: 102 holds only the first.
        db().execute("INSERT INTO PWR(OPNO,PWR) VALUES('102','0126')", platform::dbFailOnError);
    }
};

TEST_F(OperatorDialogTest, TheAdministratorShowsOnlyHisOwnItemWhichNoClickChanges) {
    COperatorDlg dialog(app, db());
    dialog.show();
    QTabBar& tabs = dialog.Tabs();
    ASSERT_EQ(tabs.count(), 2);
    EXPECT_EQ(tabs.tabText(0).toStdString(), "共享权限");
    EXPECT_EQ(tabs.tabText(1).toStdString(), "复式账");
    EXPECT_EQ(Rows(dialog.Operators(), false), (Texts{"101 管理员", "102 ×××"}));
    EXPECT_EQ(dialog.Operators().GetSelectedIndexes(), std::vector<int>{0});
    // The label first shown has a blank between code and name and no quotation marks. After a
    // selection or a rename it is written with quotation marks and without the blank.
    EXPECT_EQ(LabelText(dialog), "101 管理员的操作权限：");
    EXPECT_EQ(Rows(dialog.Permissions(), true), Texts{"[x] 系统管理"});

    // Neither the click nor the change of tab may alter the single item. The stored right and the
    // empty log then show that the click wrote nothing, which the mark alone would not prove.
    ClickBox(dialog.Permissions(), 0);
    tabs.setCurrentIndex(1);
    EXPECT_EQ(Rows(dialog.Permissions(), true), Texts{"[x] 系统管理"});
    EXPECT_EQ(column("SELECT PWR FROM PWR WHERE OPNO='101'"), Texts{"0001"});
    EXPECT_EQ(log(), Texts{});
}

TEST_F(OperatorDialogTest, AnotherOperatorsItemsFollowTheTabAndEveryClickIsWrittenAtOnce) {
    COperatorDlg dialog(app, db());
    dialog.show();
    CPermissionList& permissions = dialog.Permissions();
    // SelectItem adds to the selection, and row 0 is selected when the dialog opens. Without
    // clearing first, both operators would be selected.
    dialog.Operators().ClearSelection();
    dialog.Operators().SelectItem(1);
    EXPECT_EQ(LabelText(dialog), "“102×××”的操作权限：");
    EXPECT_EQ(Rows(permissions, true), (Texts{"[x] 数据备份", "[x] 数据关系检测", "[x] 数据关系主题操纵",
                                              "[x] 特殊打印设置", "[x] SQL语言数据维护"}));

    ClickBox(permissions, 0);
    // The box click revoked row 0 without selecting it. The command below therefore toggles just
    // rows 1 and 2, and row 0 is not granted again.
    permissions.SelectItem(1);
    permissions.SetItemSelected(2, true);
    EXPECT_TRUE(permissions.SendCommand(res::kCmdTogglePermission));
    // 102 began with six rights, five shared ones and 0126. The click took one and the command
    // two, which leaves these three.
    EXPECT_EQ(column("SELECT PWR FROM PWR WHERE OPNO='102' ORDER BY PWR"), (Texts{"0005", "0007", "0126"}));

    dialog.Tabs().setCurrentIndex(1);
    EXPECT_EQ(Rows(permissions, true), (Texts{"[x] 凭证录入", "[ ] 凭证审核"}));
    ClickBox(permissions, 1);
    EXPECT_TRUE(permissions.GetItemMark(1));
    EXPECT_EQ(column("SELECT COUNT(*) FROM PWR WHERE OPNO='102' AND PWR='0127'"), Texts{"1"});
    // Each changed right has its own entry, so the one command on two rows wrote two. The entries
    // stand in the order of the changes, across both tabs.
    EXPECT_EQ(log(),
              (Texts{"10 取消操作员(102)的操作权：数据备份", "10 取消操作员(102)的操作权：数据关系检测",
                     "10 取消操作员(102)的操作权：数据关系主题操纵", "10 为操作员(102)授权：凭证审核"}));
}

// Operator B renames 102 while A's dialog lists him: A's click writes no right, and the dialog reads
// the operators and the rights again, after which A's click is his own.
TEST_F(OperatorDialogTest, ARightOfAnOperatorChangedMeanwhileIsRefusedAndTheListsAreReadAgain) {
    COperatorDlg dialog(app, db());
    dialog.show();
    dialog.Operators().ClearSelection();
    dialog.Operators().SelectItem(1);
    // Kept to compare with after the refused click, and to count from after the accepted one.
    const Texts rights = column("SELECT PWR FROM PWR WHERE OPNO='102' ORDER BY PWR");
    {
        // A second connection plays operator B. The block closes it before A clicks, so the
        // refusal comes from the changed name and not from a connection still in use.
        CDaoDatabase desk(db().name());
        desk.execute("UPDATE OPR SET NA='李四' WHERE OPNO='102'", platform::dbFailOnError);
    }
    ClickBox(dialog.Permissions(), 0);
    EXPECT_EQ(prompt.lastText(), StaleRecordText(LoadedCopy::State::Changed, "操作员(102)"));
    // Lets pending events run, so that a reread queued during the refused click is done before the
    // lists are compared.
    QApplication::processEvents();
    EXPECT_EQ(column("SELECT PWR FROM PWR WHERE OPNO='102' ORDER BY PWR"), rights);
    EXPECT_EQ(Rows(dialog.Operators(), false), (Texts{"101 管理员", "102 李四"}));
    EXPECT_EQ(LabelText(dialog), "“102李四”的操作权限：");
    EXPECT_TRUE(dialog.Permissions().GetItemMark(0));

    // The same click now succeeds because the dialog holds the new name 李四. One of the six rights
    // goes, which leaves five.
    ClickBox(dialog.Permissions(), 0);
    EXPECT_FALSE(dialog.Permissions().GetItemMark(0));
    EXPECT_EQ(column("SELECT COUNT(*) FROM PWR WHERE OPNO='102'"), Texts{std::to_string(rights.size() - 1)});
}

TEST_F(OperatorDialogTest, ListMenusAndCommandsFollowTheirRules) {
    COperatorDlg dialog(app, db());
    dialog.show();
    COperatorList& operators = dialog.Operators();
    // The permission list's menu: the grant command in place of the editing and clipboard items.
    const Texts menu = MenuIds(dialog.Permissions().ContextMenu());
    EXPECT_EQ(menu.front(), std::to_string(res::kCmdTogglePermission));
    for (int gone : {res::kCmdNew, res::kCmdOpen, res::kCmdModify, res::kCmdDelete, res::kCmdCut,
                     res::kCmdCopy, res::kCmdPaste})
        EXPECT_EQ(std::ranges::count(menu, std::to_string(gone)), 0) << gone;
    EXPECT_EQ(std::ranges::count(MenuIds(operators.ContextMenu()), std::to_string(res::kCmdCopy)), 0);

    // Row 0, the administrator, is selected on opening: he may be modified but not deleted.
    EXPECT_TRUE(operators.IsCommandEnabled(res::kCmdModify));
    EXPECT_FALSE(operators.IsCommandEnabled(res::kCmdDelete));  // 101 is selected
    operators.SelectItem(1);
    EXPECT_FALSE(operators.IsCommandEnabled(res::kCmdModify));  // two rows selected

    // 102 is named by a voucher-like row: refused without a question; once free, deleted.
    db().execute("INSERT INTO MOD1(KNO,OPNO) VALUES('5501','102')", platform::dbFailOnError);
    operators.ClearSelection();
    operators.SelectItem(1);
    // The command returns true although the deletion is refused, so the result tells only that the
    // list handled it. The refusal shows in the prompt's text.
    EXPECT_TRUE(operators.SendCommand(res::kCmdDelete));
    EXPECT_EQ(prompt.texts(), Texts{"该操作员已有操作记录，不能删除！"});
    db().execute("DELETE FROM MOD1 WHERE KNO='5501'", platform::dbFailOnError);
    EXPECT_TRUE(operators.SendCommand(res::kCmdDelete));
    EXPECT_EQ(Rows(operators, false), Texts{"101 管理员"});
    // The deleted row was the selected one, so the selection has to move to a row that still
    // exists.
    EXPECT_EQ(operators.GetSelectedIndexes(), std::vector<int>{0});
}

TEST_F(OperatorDialogTest, NewOperatorsAreProposedOneAfterAnotherUntilCancelled) {
    COperatorDlg dialog(app, db());
    dialog.show();
    dialog.Operators().ClearSelection();
    dialog.Operators().SelectItem(1);
    Texts proposals;
    // The answer is set up before the command is sent, because SendCommand opens a modal dialog
    // and does not return until that is closed.
    test::answerModal<COperatorEditDlg>([&](COperatorEditDlg& edit) {
        proposals.push_back(edit.control<QLineEdit>(res::kOperatorCode)->text().toStdString() + " " +
                            edit.control<QLineEdit>(res::kOperatorName)->text().toStdString());
        edit.control<QLineEdit>(res::kOperatorName)->setText("王五");
        // Storing an operator brings up the dialog for the next one, so its answer must be in
        // place before OK is clicked. Rejecting that second dialog ends the series.
        test::answerModal<COperatorEditDlg>([&](COperatorEditDlg& again) {
            proposals.push_back(again.control<QLineEdit>(res::kOperatorCode)->text().toStdString() + " " +
                                again.control<QLineEdit>(res::kOperatorName)->text().toStdString() + " " +
                                again.windowTitle().toStdString());
            again.reject();
        });
        edit.control<QPushButton>(res::kIdOk)->click();
    });
    dialog.Operators().SendCommand(res::kCmdNew);

    // The first code is one above the largest, 102 + 1 = 103, with the placeholder name. After 103
    // is stored the next proposal is 104, and it carries over the name just entered.
    EXPECT_EQ(proposals, (Texts{"103 ×××", "104 王五 增加操作员..."}));
    EXPECT_EQ(Rows(dialog.Operators(), false), (Texts{"101 管理员", "102 ×××", "103 王五"}));
    EXPECT_EQ(dialog.Operators().GetSelectedIndexes(), std::vector<int>{2});
    EXPECT_EQ(column("SELECT COUNT(*) FROM PWR WHERE OPNO='103'"), Texts{"0"});
}

// Another program holds the year file's write lock: the new operator and the permission click are
// refused in words, and nothing is logged that was not stored; once the lock is gone, the same OK
// stores the operator and logs it once.
TEST_F(OperatorDialogTest, ChangesRefusedByAnotherProgramsLockAreToldAndNotLogged) {
    COperatorDlg dialog(app, db());
    dialog.show();
    dialog.Operators().ClearSelection();
    dialog.Operators().SelectItem(1);
    // Held by pointer so that the lock can be released in the middle of the test, while the
    // operator dialog is still open.
    auto lock = std::make_unique<test::SecondProcessLock>(db().name());
    ASSERT_TRUE(lock->held());
    db().setBusyTimeout(0);  // the wait has run out at once

    ClickBox(dialog.Permissions(), 0);
    EXPECT_EQ(prompt.lastText(), platform::kDataFileBusy);
    EXPECT_TRUE(dialog.Permissions().GetItemMark(0));
    test::answerModal<COperatorEditDlg>([&](COperatorEditDlg& edit) {
        edit.control<QLineEdit>(res::kOperatorName)->setText("王五");
        // Two refused attempts show that a failed OK leaves the dialog usable. Clearing the prompt
        // each time lets the check require exactly one message for each attempt.
        for (int attempt = 0; attempt < 2; ++attempt) {
            prompt.clear();
            edit.control<QPushButton>(res::kIdOk)->click();
            EXPECT_EQ(prompt.texts(), Texts{platform::kDataFileBusy});
            EXPECT_TRUE(edit.isVisible());
        }
        // The year file can still be read while the other process holds the write lock, so this
        // check runs before the lock is released.
        EXPECT_EQ(column("SELECT COUNT(*) FROM OPR WHERE OPNO='103'"), Texts{"0"});
        EXPECT_EQ(log(), Texts{});
        lock.reset();
        db().setBusyTimeout(5000);
        // The next OK succeeds and so proposes another operator. Without this answer that dialog
        // would have nobody to close it.
        test::answerModal<COperatorEditDlg>([](COperatorEditDlg& next) { next.reject(); });
        edit.control<QPushButton>(res::kIdOk)->click();
        EXPECT_FALSE(edit.isVisible());
    });
    dialog.Operators().SendCommand(res::kCmdNew);

    EXPECT_EQ(column("SELECT NA FROM OPR WHERE OPNO='103'"), Texts{"王五"});
    // OK was clicked three times, but only the attempt that stored the operator left an entry. The
    // refused permission click left none either.
    EXPECT_EQ(log(), Texts{"10 增加操作员：王五(103)"});
}

TEST_F(OperatorDialogTest, TheOperatorDialogRefusesBadInputAndKeepsTheNameToEightBytes) {
    COperatorStore store(app, db());
    COperatorEditDlg edit(store, "103", "", true);
    edit.show();
    edit.activateWindow();
    auto* code = edit.control<CKwEdit>(res::kOperatorCode);
    auto* name = edit.control<CKwEdit>(res::kOperatorName);
    test::typeText(name, "王'五|六\"七八");
    // The quotes and the bar are dropped while typing. The remaining Chinese characters count two
    // bytes each, so 王五六七 fills the eight bytes and 八 no longer fits.
    EXPECT_EQ(name->text().toStdString(), "王五六七");

    code->setText("100");
    edit.control<QPushButton>(res::kIdOk)->click();
    EXPECT_EQ(prompt.lastText(), "代码应不小于101，请重输！");
    EXPECT_EQ(prompt.messages().back().icon, platform::Icon::Stop);
    EXPECT_TRUE(edit.isVisible());
    // The focus returns to the field that was refused, so the user can type the code again at
    // once. The name stays as entered and is stored with 103 below.
    EXPECT_EQ(edit.focusWidget(), code);

    code->setText("103");
    edit.control<QPushButton>(res::kIdOk)->click();
    EXPECT_FALSE(edit.isVisible());
    EXPECT_EQ(column("SELECT NA FROM OPR WHERE OPNO='103'"), Texts{"王五六七"});
}

TEST_F(OperatorDialogTest, TheAdministratorKeepsHisCodeAndTheLoggedOnNameFollowsHisNewName) {
    COperatorDlg dialog(app, db());
    dialog.show();
    // The answer has to be ready before accept() is called, because accept() opens this dialog for
    // the selected administrator. Code 101 is locked here, and only the name can change.
    test::answerModal<COperatorEditDlg>([](COperatorEditDlg& edit) {
        EXPECT_FALSE(edit.control<QLineEdit>(res::kOperatorCode)->isEnabled());
        EXPECT_EQ(edit.windowTitle().toStdString(), "修改操作员...");
        edit.control<QLineEdit>(res::kOperatorName)->setText("老板");
        edit.control<QPushButton>(res::kIdOk)->click();
    });
    dialog.accept();  // OK (Enter) modifies and leaves the dialog open
    EXPECT_TRUE(dialog.isVisible());
    // The name kept for the logged-on operator is separate from the row in the list, so both are
    // checked after the rename.
    EXPECT_EQ(app.GetDataFile().GetOperatorName(), "老板");
    EXPECT_EQ(Rows(dialog.Operators(), false), (Texts{"101 老板", "102 ×××"}));
    EXPECT_EQ(LabelText(dialog), "“101老板”的操作权限：");  // the label names him by his new name
}

TEST_F(OperatorDialogTest, PasswordsChangeInTwoStagesAndAnEmptyOneIsRemoved) {
    // Takes a new dialog through both stages and returns true only if it closed. A wrong old
    // password keeps it in stage 1, and two different new passwords keep it open in stage 2; both
    // give false. What carries over from one run to the next is the stored password, so the order
    // of the runs below matters.
    auto run = [&](const char* old, const char* first, const char* second) {
        CPasswordDlg dialog(app);
        dialog.show();
        auto* firstEdit = dialog.control<QLineEdit>(res::kPasswordFirst);
        auto* secondEdit = dialog.control<QLineEdit>(res::kPasswordSecond);
        EXPECT_FALSE(secondEdit->isVisible());
        firstEdit->setText(old);
        dialog.control<QPushButton>(res::kIdOk)->click();
        if (dialog.Stage() == 1) return false;
        // The field that took the old password is used again for the new one. It must be
        // relabelled and emptied, or the old text would stand in for the new.
        EXPECT_EQ(dialog.control<QLabel>(res::kPasswordFirstLabel)->text().toStdString(), "输入口令：");
        EXPECT_TRUE(secondEdit->isVisible());
        EXPECT_EQ(firstEdit->text(), "");
        firstEdit->setText(first);
        secondEdit->setText(second);
        dialog.control<QPushButton>(res::kIdOk)->click();
        return !dialog.isVisible();
    };

    // 101 starts with an empty password, so "x" fails in stage 1 and an empty text passes in the
    // following runs.
    EXPECT_FALSE(run("x", "", ""));
    EXPECT_FALSE(run("", "abc", "abd"));
    EXPECT_TRUE(run("", "abc", "abc"));
    EXPECT_EQ(column("SELECT PSD FROM OPR WHERE OPNO='101'"), Texts{"abc"});
    EXPECT_EQ(app.GetDataFile().GetOperatorPassword(), "abc");
    EXPECT_TRUE(run("abc", "", ""));
    // The column helper writes "<null>" for a NULL, so this tells a removed password from an empty
    // text in the field.
    EXPECT_EQ(column("SELECT PSD FROM OPR WHERE OPNO='101'"), Texts{"<null>"});
    // Removed: the next change starts from an empty old password.
    EXPECT_TRUE(run("", "9z", "9z"));

    // Five runs give five messages, one for each run in order: two refusals, a password set, one
    // removed and one set again.
    EXPECT_EQ(prompt.texts(),
              (Texts{"老口令校验不能通过！", "两次输入不一致！请重新确认。", "您的口令设置成功，请牢记之！",
                     "您的口令已被取消!", "您的口令设置成功，请牢记之！"}));
    EXPECT_EQ(prompt.messages()[2].caption, "Quibra软件");
    // Only the three runs that changed the password are logged. Setting and removing have
    // different notes under the same number 3.
    EXPECT_EQ(log(), (Texts{"3 操作员(101)设置口令", "3 操作员(101)取消口令", "3 操作员(101)设置口令"}));
}

}  // namespace
}  // namespace shelltest
