// The report dialogs: password check 835, password settings 836 with confirmation 837, and the
// new-or-modify table dialog 832.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "common/unit_of_work.h"
#include "report_fixture.h"
#include "reports/bb_new_table_dlg.h"
#include "reports/bb_password_dlg.h"
#include "res/report_ids.h"
#include "res/ui_ids.h"
#include "ui/dialog_fixture.h"

using test::ReportFixture;
using test::SizedSheet;

namespace {}  // namespace

// One dialog takes all three entries in turn, so a refusal must leave it usable for the next try.
TEST(PasswordDialogs, CheckIsCaseSensitive) {
    platform::ScopedScriptedPrompt prompt;
    CBbPasswordCheckDlg dialog("利润表", "Abc1");
    const struct {
        const char* typed;
        const char* message;
        int result;
    } cases[] = {{"", "请输入密码以进行验证。密码应区分大小写字母。", -1},
                 {"abc1", "输入的密码不正确。密码应区分大小写字母。", -1},
                 {"Abc1", "", QDialog::Accepted}};
    for (const auto& c : cases) {
        prompt.clear();
        // -1 is neither Accepted nor Rejected, so finding it afterwards proves the dialog was not
        // closed.
        dialog.setResult(-1);
        test::setEditText(dialog, res::kPasswordWrite, c.typed);
        dialog.OnCommand(res::kIdOk);
        EXPECT_EQ(prompt.lastText(), c.message) << c.typed;
        EXPECT_EQ(dialog.result(), c.result) << c.typed;
    }
    auto* edit = dialog.control<QLineEdit>(res::kPasswordWrite);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(edit->maxLength(), 20);
}

// Unchanged passwords close the dialog as Rejected, and clearing both is accepted without
// confirmation. A read-only password alone raises a question: Yes uses it for modifying as well,
// so "r1" ends up in both, while No keeps the dialog open.
TEST(PasswordDialogs, SettingsDecideWhatNeedsConfirming) {
    platform::ScopedScriptedPrompt prompt;
    const struct {
        const char* what;
        const char* currentRead;
        const char* currentWrite;
        const char* newRead;
        const char* newWrite;
        platform::Answer question;  // to the read-only-without-modify question
        bool confirm;
        const char* confirmed;  // the passwords handed to the confirmation, "" when not asked
        int result;             // -1: the dialog stays
        const char* read;
        const char* write;
    } cases[] = {
        {"no change", "R", "W", "R", "W", platform::Answer::Yes, true, "", QDialog::Rejected, "R", "W"},
        {"clear both", "R", "W", "", "", platform::Answer::Yes, true, "", QDialog::Accepted, "", ""},
        {"read-only only, Yes", "", "", "r1", "", platform::Answer::Yes, true, "r1/", QDialog::Accepted, "r1",
         "r1"},
        {"read-only only, No", "", "", "r1", "", platform::Answer::No, true, "", -1, "r1", ""},
        {"modify changed only", "R", "W", "R", "W2", platform::Answer::Yes, true, "/W2", QDialog::Accepted,
         "R", "W2"},
        {"confirmation cancelled", "", "", "a", "b", platform::Answer::Yes, false, "a/b", -1, "a", "b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CBbPasswordDlg dialog("/data/A.KVZ", c.currentRead, c.currentWrite);
        // Stays empty unless the confirmation is called; a call with two empty passwords would
        // leave "/" instead.
        std::string confirmed;
        // Takes the place of the confirmation dialog and records what it is handed. Only changed
        // passwords are passed on, so changing W to W2 beside an unchanged R gives "/W2".
        dialog.m_confirm = [&](const std::string& read, const std::string& write) {
            confirmed = read + "/" + write;
            return c.confirm;
        };
        prompt.clear();
        prompt.queueAnswer(c.question);
        dialog.setResult(-1);
        test::setEditText(dialog, res::kPasswordRead, c.newRead);
        test::setEditText(dialog, res::kPasswordWrite, c.newWrite);
        dialog.OnCommand(res::kPasswordOk);
        EXPECT_EQ(confirmed, c.confirmed);
        EXPECT_EQ(dialog.result(), c.result);
        // The members hold the typed passwords even when the dialog stays open, as after a
        // cancelled confirmation with "a" and "b".
        EXPECT_EQ(dialog.m_strReadPsd, c.read);
        EXPECT_EQ(dialog.m_strWritePsd, c.write);
    }
}

// When both entries are wrong the message is a general one; when only one is wrong it names that
// password.
TEST(PasswordDialogs, ConfirmationNamesTheWrongPassword) {
    platform::ScopedScriptedPrompt prompt;
    const struct {
        const char* write;
        const char* read;
        const char* message;
    } cases[] = {{"x", "y", "确认的密码与先前输入的不一致。"},
                 {"x", "R", "确认的修改密码与先前输入的不一致。"},
                 {"W", "y", "确认的只读密码与先前输入的不一致。"},
                 {"W", "R", ""}};
    for (const auto& c : cases) {
        // The constructor takes the read-only password first, while the case table lists the
        // modify password first.
        CBbPasswordConfirmDlg dialog("R", "W");
        prompt.clear();
        test::setEditText(dialog, res::kPasswordWrite, c.write);
        test::setEditText(dialog, res::kPasswordConfirmRead, c.read);
        dialog.OnCommand(res::kIdOk);
        EXPECT_EQ(prompt.lastText(), c.message);
    }
    CBbPasswordConfirmDlg onlyWrite("", "W");  // an unchanged read-only password needs no confirming
    EXPECT_FALSE(onlyWrite.control(res::kPasswordConfirmRead)->isEnabled());
    test::setEditText(onlyWrite, res::kPasswordWrite, "W");
    onlyWrite.OnCommand(res::kIdOk);
    EXPECT_EQ(onlyWrite.result(), QDialog::Accepted);
}

// The first constructor argument is the mode: 0 and 1 are opened here without an existing report,
// 2 below a given sub-table, and 4 to change one.
TEST_F(ReportFixture, NewTableDialogProposesAndChecks) {
    CKwbbData sheet = SizedSheet(1, 1);
    sheet.sNa = "月报";
    ASSERT_TRUE(sheet.SaveAllToDb(6, "", false, db()));
    // Leaves a gap between 3\1 and 3\4, so a proposal after the highest number can be told from
    // one that fills the first free place.
    for (const char* sub : {"3", "3\\1", "3\\4"}) {
        CKwbbData named = SizedSheet(1, 1);
        named.sName = std::string("子") + sub;
        test::InUnitOfWork(*db(), [&] { named.WriteSubTexts(6, sub, true, db()); });
    }
    CBbNewTableDlg below(2, 6, "3", db());
    // The proposal is the highest number below sub-table 3 plus one, 4+1, and its name is taken
    // over from 3\4.
    EXPECT_EQ(below.m_itemSub.sSubNo, "3\\5");
    EXPECT_EQ(below.m_itemSub.sNa, "子3\\4");
    EXPECT_FALSE(below.control(res::kNewTableMotherName)->isEnabled());
    CBbNewTableDlg top(1, -1, "", db());
    // Report 6 is the highest in the year file, so a new report gets 7 and starts with sub-table
    // 1.
    EXPECT_EQ(top.m_strMotherNo, "7");
    EXPECT_EQ(top.m_itemSub.sSubNo, "1");
    EXPECT_EQ(top.m_itemSub.sNa, "月");

    const struct {
        int field;
        const char* value;
        const char* message;
    } refusals[] = {{res::kNewTableSubNo, "", "子表号不能为空！"},
                    {res::kNewTableSubNo, "3\\05", "子表号不正确！"},
                    {res::kNewTableSubNo, "8\\1", "该子表无父级！"}};
    // Each refusal gets a fresh dialog, so a value typed for one case cannot influence the next.
    // "3\05" fails for its leading zero, and "8\1" because there is no sub-table 8 to hold it.
    for (const auto& r : refusals) {
        CBbNewTableDlg dialog(2, 6, "3", db());
        prompt.clear();
        test::setEditText(dialog, r.field, r.value);
        dialog.OnCommand(res::kIdOk);
        EXPECT_EQ(prompt.lastText(), r.message);
    }
    CBbNewTableDlg mother(0, -1, "", db());
    test::setEditText(mother, res::kNewTableMotherName, "");
    mother.OnCommand(res::kIdOk);
    EXPECT_EQ(prompt.lastText(), "母表名不能为空！");

    // Modes 3 and 4 store the change through the catalogue.
    CBbNewTableDlg modify(4, 6, "3\\4", db());
    EXPECT_EQ(modify.m_itemSub.sNa, "子3\\4");
    // 3\1 already belongs to another sub-table, so the change is refused and the dialog stays open
    // for a second number.
    test::setEditText(modify, res::kNewTableSubNo, "3\\1");
    modify.setResult(-1);
    modify.OnCommand(res::kIdOk);
    EXPECT_EQ(prompt.lastText(), "该子表已存在！");
    EXPECT_EQ(modify.result(), -1);
    test::setEditText(modify, res::kNewTableSubNo, "3\\2");
    modify.OnCommand(res::kIdOk);
    EXPECT_EQ(modify.result(), QDialog::Accepted);
    // The new number is looked up in the catalogue itself, which shows that OK stored the change
    // and did not merely close the dialog.
    EXPECT_EQ(count("Select Count(*) From bbInfo7 Where nNo=6 And sSubNo='3\\2'"), 1);
}
