// The entry-template dialogs offscreen: templates and lines added, changed, renumbered, copied and
// deleted, and what an operator without the edit right can no longer do.
#include "ledger/entry_template_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

#include "ledger/account_edit.h"
#include "ledger/account_subject_dlg.h"
#include "ledger/entry_template_dlg_edit.h"
#include "ledger_fixture.h"
#include "res/command_ids.h"
#include "res/ledger_setup_dlg_ids.h"
#include "ui/dialog_fixture.h"

namespace {

using ledgertest::Strings;

// "a; b" as its statements.
Strings SplitStatements(const std::string& text) {
    // Only a semicolon followed by a space separates, so a statement may hold a bare semicolon.
    // Text without a separator comes back as one statement.
    Strings statements;
    std::size_t start = 0;
    // The separator is two characters long, hence the step of 2: in "a; b" it is found at 1 and
    // the next search starts at 3.
    for (std::size_t end; (end = text.find("; ", start)) != std::string::npos; start = end + 2)
        statements.push_back(text.substr(start, end - start));
    // The rest after the last separator has none behind it, so the loop leaves it to this line.
    // The result therefore holds at least one element, even for empty text.
    statements.push_back(text.substr(start));
    return statements;
}

// Templates are set up through the store functions and checked by reading the tables directly, so
// a dialog's own list is not the only witness of what was stored.
struct EntryTemplateDlgTest : ledgertest::LedgerTest {
    test::TestDialogHost host;

    // Operator 103 holds the edit right, 104 only the right to open the dialog.
    void SetUp() override {
        LedgerTest::SetUp();
        Sql("Insert Into OPR(OPNO,NA,PSD) Values('103','会计','')");
        Sql("Insert Into OPR(OPNO,NA,PSD) Values('104','出纳','')");
        // 103 gets both 0121 and 0122 while 104 gets 0121 alone, which makes 0122 the edit right
        // that the two operators differ in.
        Sql("Insert Into PWR(OPNO,PWR) Values('103','0121')");
        Sql("Insert Into PWR(OPNO,PWR) Values('103','0122')");
        Sql("Insert Into PWR(OPNO,PWR) Values('104','0121')");
        // Tests start as the operator who may edit; the test of the missing right logs on as 104
        // itself before it builds its dialog.
        ASSERT_TRUE(set.logOn("103"));
    }
    void AddTemplate(const char* number, const char* name, std::initializer_list<const char*> lines) {
        CZwTemplateHead head{number, name, 0};
        ASSERT_TRUE(InsertAutDir(head, &db));
        for (const char* line : lines) {
            CZwTemplateLine entry;
            entry.m_strNo = line;
            entry.m_strSummary = std::string("摘要") + line;
            entry.m_strAccount = "1001";
            entry.m_strFormula = "100";
            ASSERT_TRUE(InsertAutCer(number, entry, &db));
        }
    }
    static bool Enabled(const CZwTemplateDlg& dialog, int id) { return dialog.control(id)->isEnabled(); }
    Strings Lines() {
        // A row reads template/line|summary|account|F, as in 2/1|提现|1001|2. The formula is not
        // part of it, so tests that care about the formula look at the list or the edit field.
        return Column("Select N||'/'||RN||'|'||Trim(MRY)||'|'||Trim(KNO)||'|'||F From AutCer Order By N,RN");
    }
};

TEST_F(EntryTemplateDlgTest, TemplatesAndLinesAreAddedChangedRenumberedAndDeleted) {
    Seed({{"1001", "库存现金"}, {"1002", "银行存款"}});
    CZwTemplateDlg dialog(&db, false);
    dialog.show();
    EXPECT_EQ(test::listRows(dialog.Templates()), Strings{});
    // Without a template there is nothing to change or delete, so adding is the one button of the
    // three left enabled.
    EXPECT_TRUE(Enabled(dialog, res::kTemplateNew));
    EXPECT_FALSE(Enabled(dialog, res::kTemplateModify));
    EXPECT_FALSE(Enabled(dialog, res::kTemplateDelete));

    // Two templates, the second starting with the name of the first.
    Strings seen;
    // The answer is set up before the command that opens the dialog, because the command does not
    // return while the modal dialog is open.
    test::answerModal<CZwTemplateNameDlg>([&](CZwTemplateNameDlg& edit) {
        seen.push_back(edit.windowTitle().toStdString() + " " +
                       test::editText(edit, res::kTemplateNumberEdit));
        test::setEditText(edit, res::kTemplateNameEdit, "提现");
        edit.control<QComboBox>(res::kTemplateFlagCombo)->setCurrentIndex(3);
        // Adding goes on with a fresh dialog after each accepted one until one is rejected. Each
        // answer therefore sets up the next before it presses OK, and the third ends the chain.
        test::answerModal<CZwTemplateNameDlg>([&](CZwTemplateNameDlg& again) {
            seen.push_back(test::editText(again, res::kTemplateNumberEdit) + " " +
                           test::editText(again, res::kTemplateNameEdit));
            test::answerModal<CZwTemplateNameDlg>([](CZwTemplateNameDlg& last) { last.reject(); });
            again.OnCommand(res::kTemplateNameOk);
        });
        edit.OnCommand(res::kTemplateNameOk);
    });
    dialog.OnCommand(res::kTemplateNew);
    // The second dialog proposes the next number and keeps the name just entered; the third is
    // rejected without being recorded.
    EXPECT_EQ(seen, (Strings{"增加自动凭证模板目录... 1", "2 提现"}));
    // The flag is carried over like the name: the second dialog did not touch the combo box, yet
    // its row ends in 3 too.
    EXPECT_EQ(test::listRows(dialog.Templates()), (Strings{"1|提现|3", "2|提现|3"}));
    // The template added last is now the current one, so the lines entered next belong to template
    // 2.
    EXPECT_EQ(dialog.control<QLabel>(res::kTemplateLineCaption)->text(), "(2)提现的分录：");

    // A debit and a credit line for template 2.
    dialog.SetActiveList(false);
    test::answerModal<CZwTemplateEditDlg>([&](CZwTemplateEditDlg& edit) {
        EXPECT_EQ(edit.windowTitle(), "增加模板(2)分录取数公式...");
        EXPECT_EQ(test::editText(edit, res::kTemplateLineNumberEdit), "1");
        test::setEditText(edit, res::kTemplateLineSummaryEdit, "提现");
        test::setEditText(edit, res::kTemplateLineAccountEdit, "1001");
        // The account chosen replaces the one typed.
        test::answerModalWhenIdle<CZwSubtDlg>([](CZwSubtDlg& chooser) {
            // Clearing first leaves 1002 as the sole selection, whatever the chooser selected on
            // opening.
            chooser.CodeList().ClearSelection();
            chooser.CodeList().SelectItems({"1002"});
            chooser.OnCommand(res::kIdOk);
        });
        edit.OnCommand(res::kTemplateLineChooseAccount);
        EXPECT_EQ(test::editText(edit, res::kTemplateLineAccountEdit), "1002");
        // Back to 1001, so that the two lines end up on different accounts and can be told apart
        // below.
        test::setEditText(edit, res::kTemplateLineAccountEdit, "1001");
        test::setEditText(edit, res::kTemplateLineFormulaEdit, "kvz(\"1002\")");
        edit.control<QCheckBox>(res::kTemplateLineUsedSubs)->setChecked(true);
        test::answerModal<CZwTemplateEditDlg>([&](CZwTemplateEditDlg& again) {
            EXPECT_EQ(test::editText(again, res::kTemplateLineNumberEdit), "2");
            EXPECT_FALSE(again.control<QCheckBox>(res::kTemplateLineAllSubs)->isChecked());
            // Summary and formula are left alone here: they come over from the line before, as the
            // rows below show. Only the account and the side change.
            test::setEditText(again, res::kTemplateLineAccountEdit, "1002");
            again.control<QRadioButton>(res::kTemplateLineCredit)->setChecked(true);
            test::answerModal<CZwTemplateEditDlg>([](CZwTemplateEditDlg& last) { last.reject(); });
            again.OnCommand(res::kTemplateLineOk);
        });
        edit.OnCommand(res::kTemplateLineOk);
    });
    // The same command added a template above; with the line list active it adds a line instead.
    dialog.OnCommand(res::kTemplateNew);
    EXPECT_EQ(test::listRows(dialog.Lines()),
              (Strings{"1|提现|1001|借|kvz(\"1002\")|", "2|提现|1002|贷|kvz(\"1002\")|"}));
    // The sign of F is the side and its size the choice of sub-accounts: the debit line with the
    // box ticked gives 2, the credit line -2. The second dialog did not set the box, so the tick
    // was carried over as well.
    EXPECT_EQ(Lines(), (Strings{"2/1|提现|1001|2", "2/2|提现|1002|-2"}));

    // Renumbering template 2 to 4 takes its lines along.
    dialog.SetActiveList(true);
    test::answerModal<CZwTemplateNameDlg>([&](CZwTemplateNameDlg& edit) {
        EXPECT_EQ(edit.windowTitle(), "修改自动凭证模板目录...");
        test::setEditText(edit, res::kTemplateNumberEdit, "4");
        edit.OnCommand(res::kTemplateNameOk);
    });
    dialog.OnCommand(res::kTemplateModify);
    EXPECT_EQ(test::listRows(dialog.Templates()), (Strings{"1|提现|3", "4|提现|3"}));
    EXPECT_EQ(Lines(), (Strings{"4/1|提现|1001|2", "4/2|提现|1002|-2"}));
    // The line list follows its template to the new number instead of going empty.
    EXPECT_EQ(test::listRows(dialog.Lines()).size(), 2u);

    // Deleting a line, then every template: the dialog closes with the last one.
    dialog.SetActiveList(false);
    dialog.Lines().SelectItem(0);
    dialog.OnCommand(res::kTemplateDelete);
    EXPECT_EQ(Lines(), Strings{"4/2|提现|1002|-2"});
    dialog.SetActiveList(true);
    dialog.Templates().SelectAll();
    dialog.OnCommand(res::kTemplateDelete);
    EXPECT_EQ(Column("Select Count(*) From AutDir"), Strings{"0"});
    EXPECT_EQ(Lines(), Strings{});
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(EntryTemplateDlgTest, TheNameDialogSaysTheNumberIsTakenOnlyWhenItIs) {
    // With 999 in use the next number would be 1000. The proposal stays at 999, a number already
    // taken, so every case types its own.
    AddTemplate("999", "满", {});
    AddTemplate("5", "五", {"1"});
    struct Case {
        const char* number;
        const char* name;
        const char* message;
        int focus;
    };
    // Numbers are compared by value: "05" clashes with template 5 although the texts differ. "a1"
    // is refused for its letter before any question of a clash.
    const Case cases[] = {
        {"", "甲", "模板序号不能为空，请重输!", res::kTemplateNumberEdit},
        {"7", "", "模板名称不能为空，请重输!", res::kTemplateNameEdit},
        {"a1", "甲", "模板序号只能是数字，请重输!", res::kTemplateNumberEdit},
        {"999", "甲", "模板序号已存在，请重输!", res::kTemplateNumberEdit},
        {"05", "甲", "模板序号已存在，请重输!", res::kTemplateNumberEdit},
    };
    for (const Case& c : cases) {
        // An empty head with true opens the dialog for adding; the last part of the test passes an
        // existing head with false to change it.
        CZwTemplateNameDlg edit(&db, {}, true);
        edit.show();
        EXPECT_EQ(test::editText(edit, res::kTemplateNumberEdit), "999");  // the proposal stops at 999
        test::setEditText(edit, res::kTemplateNumberEdit, c.number);
        test::setEditText(edit, res::kTemplateNameEdit, c.name);
        edit.OnCommand(res::kTemplateNameOk);
        EXPECT_TRUE(edit.isVisible()) << c.number;
        EXPECT_EQ(prompt.lastText(), c.message);
        // The focus goes to the field at fault, so the operator can retype it at once.
        EXPECT_EQ(edit.focusWidget(), edit.control(c.focus)) << c.number;
    }
    EXPECT_EQ(prompt.messages().back().caption, "Quibra软件");

    // Keeping its own number is no clash.
    CZwTemplateNameDlg edit(&db, {"5", "五", 0}, false);
    edit.show();
    test::setEditText(edit, res::kTemplateNameEdit, "五号");
    edit.OnCommand(res::kTemplateNameOk);
    EXPECT_EQ(edit.result(), QDialog::Accepted);
    // Still two rows: the change went into template 5 and did not add another.
    EXPECT_EQ(Column("Select N||Trim(NA) From AutDir Order By N"), (Strings{"5五号", "999满"}));
}

TEST_F(EntryTemplateDlgTest, TheLineDialogRefusesEmptyFieldsAndATakenNumber) {
    AddTemplate("1", "甲", {"1"});
    struct Case {
        const char *number, *summary, *account, *formula, *message;
        int focus;
    };
    const Case cases[] = {
        {"", "摘", "1001", "1", "分录序号不能为空，请重输!", res::kTemplateLineNumberEdit},
        {"2", "", "1001", "1", "分录摘要不能为空，请重输!", res::kTemplateLineSummaryEdit},
        {"2", "摘", "", "1", "会计科目不能为空，请重输!", res::kTemplateLineAccountEdit},
        {"2", "摘", "1001", "", "分录金额取数分式不能为空，请重输!", res::kTemplateLineFormulaEdit},
        {"1", "摘", "1001", "1", "分录序号已存在，请重输!", res::kTemplateLineNumberEdit},
    };
    for (const Case& c : cases) {
        CZwTemplateEditDlg edit(&db, "1", {}, true);
        edit.show();
        test::setEditText(edit, res::kTemplateLineNumberEdit, c.number);
        test::setEditText(edit, res::kTemplateLineSummaryEdit, c.summary);
        test::setEditText(edit, res::kTemplateLineAccountEdit, c.account);
        test::setEditText(edit, res::kTemplateLineFormulaEdit, c.formula);
        edit.OnCommand(res::kTemplateLineOk);
        EXPECT_TRUE(edit.isVisible()) << c.message;
        EXPECT_EQ(prompt.lastText(), c.message);
        EXPECT_EQ(edit.focusWidget(), edit.control(c.focus)) << c.message;
    }
    // None of the five refusals stored or altered a line.
    EXPECT_EQ(Lines(), Strings{"1/1|摘要1|1001|1"});
}

TEST_F(EntryTemplateDlgTest, WithoutTheEditRightNoListChangesAnything) {
    AddTemplate("1", "甲", {"1", "2"});
    ASSERT_TRUE(set.logOn("104"));
    CZwTemplateDlg dialog(&db, false);
    dialog.show();
    // Looking is still allowed: the lines are shown, only changing them is not.
    EXPECT_EQ(test::listRows(dialog.Lines()).size(), 2u);
    for (int id : {res::kTemplateNew, res::kTemplateModify, res::kTemplateDelete})
        EXPECT_FALSE(Enabled(dialog, id)) << id;
    dialog.SetActiveList(false);
    EXPECT_FALSE(Enabled(dialog, res::kTemplateDelete));

    CZwTemplateEntryList& lines = dialog.Lines();
    // With a line selected, the disabled commands below come from the missing right and not from
    // an empty selection.
    lines.SelectItem(0);
    // Copying changes nothing and so stays allowed. It also gives the paste below something to
    // paste.
    EXPECT_TRUE(lines.SendCommand(res::kCmdCopy));
    for (int id : {res::kCmdNew, res::kCmdModify, res::kCmdDelete, res::kCmdPaste, res::kCmdCut})
        EXPECT_FALSE(lines.IsCommandEnabled(id)) << id;
    // These calls go past the disabled buttons and menu items, so the lists and the dialog have to
    // refuse by themselves.
    lines.DeleteItems();
    lines.Paste();
    dialog.OnCommand(res::kTemplateDelete);
    EXPECT_EQ(Lines(), (Strings{"1/1|摘要1|1001|1", "1/2|摘要2|1001|1"}));
    EXPECT_FALSE(dialog.Templates().IsCommandEnabled(res::kCmdDelete));
}

// Operator B changes template 1 on a connection of its own while A's dialog shows it: A's delete takes
// a line or template only as the lists show it, and the year file keeps what B stored.
TEST_F(EntryTemplateDlgTest, ADeleteTakesOnlyWhatTheListShows) {
    const std::string changed = "已被其他操作员修改，不能删除！";
    const struct {
        // One or more statements parted by "; ", run on B's connection.
        const char* bDoes;
        bool deleteTemplate;  // else line 1 of template 1
        std::string told;     // "" when the delete goes through
        // The rows of AutCer expected afterwards, over both templates.
        Strings lines;
        bool bothTemplates = false;  // both selected for the delete (the line list then shows none)
    } cases[] = {
        // B renumbers line 2 to 1 after removing line 1: A's line 1 is not B's line.
        {"Delete From AutCer Where N=1 And RN=1; Update AutCer Set RN=1 Where N=1 And RN=2",
         false,
         "模板1的分录1" + changed,
         {"1/1|摘要2|1001|1", "2/1|摘要1|1001|1"}},
        {"Update AutCer Set MRY='乙的摘要' Where N=1 And RN=1",
         false,
         "模板1的分录1" + changed,
         {"1/1|乙的摘要|1001|1", "1/2|摘要2|1001|1", "2/1|摘要1|1001|1"}},
        {"Update AutCer Set MRY='乙的摘要' Where N=1 And RN=2",
         false,
         "",
         {"1/2|乙的摘要|1001|1", "2/1|摘要1|1001|1"}},
        {"Update AutDir Set NA='乙改' Where N=1",
         true,
         "分录模板1" + changed,
         {"1/1|摘要1|1001|1", "1/2|摘要2|1001|1", "2/1|摘要1|1001|1"}},
        {"Delete From AutDir Where N=1",
         true,
         "分录模板1已被其他操作员删除或改了编码！",
         {"1/1|摘要1|1001|1", "1/2|摘要2|1001|1", "2/1|摘要1|1001|1"}},
        // The template's lines go with it: only those shown.
        {"Update AutCer Set MRY=MRY Where 1=0", true, "", {"2/1|摘要1|1001|1"}},
        {"Update AutCer Set MRY='乙的摘要' Where N=1 And RN=2",
         true,
         "分录模板1的分录" + changed,
         {"1/1|摘要1|1001|1", "1/2|乙的摘要|1001|1", "2/1|摘要1|1001|1"}},
        {"Insert Into AutCer(N,RN,MRY,KNO,F,FML,FMLNU) Values(1,3,'乙加','1001',1,'5','')",
         true,
         "分录模板1的分录" + changed,
         {"1/1|摘要1|1001|1", "1/2|摘要2|1001|1", "1/3|乙加|1001|1", "2/1|摘要1|1001|1"}},
        {"Update AutCer Set MRY='乙的摘要' Where N=2", true, "", {"2/1|乙的摘要|1001|1"}},
        // Lines no list showed are compared as read with the template list.
        {"Update AutCer Set MRY='乙的摘要' Where N=2",
         true,
         "分录模板2的分录" + changed,
         {"2/1|乙的摘要|1001|1"},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bDoes);
        Sql("Delete From AutDir");
        Sql("Delete From AutCer");
        AddTemplate("1", "甲", {"1", "2"});
        AddTemplate("2", "乙", {"1"});
        // Otherwise the message of an earlier case would pass for one of this case when the delete
        // goes through silently.
        prompt.clear();
        // The dialog reads its lists before B's changes and is not refilled, so what A sees is out
        // of date by the time of the delete.
        CZwTemplateDlg dialog(&db, false);
        dialog.show();
        dialog.Templates().ClearSelection();
        dialog.Templates().SelectItem(0);
        // Selecting a template fills the line list, so the line can be selected only after it.
        dialog.Lines().ClearSelection();
        dialog.Lines().SelectItem(0);
        // Each template is deleted or refused on its own: in the last case template 1 goes with
        // its lines, while template 2 stays with the line B changed.
        if (c.bothTemplates) dialog.Templates().SelectAll();
        {
            CDaoDatabase desk(db.name());
            // The case in which B changes nothing runs an Update that matches no row, so this loop
            // needs no exception for it.
            for (const std::string& sql : SplitStatements(c.bDoes))
                desk.execute(sql, platform::dbFailOnError);
        }
        if (c.deleteTemplate)
            dialog.Templates().DeleteItems();
        else
            dialog.Lines().DeleteItems();
        EXPECT_EQ(prompt.lastText(), c.told);
        // A refused template delete is all or nothing: when one line differs or was added, the
        // template's unchanged lines stay too.
        EXPECT_EQ(Lines(), c.lines);
    }
}

// The line list's own change, read again as its 修改 does, is what the template list's delete then takes.
TEST_F(EntryTemplateDlgTest, ATemplateDeleteTakesTheLinesTheDialogItselfChanged) {
    AddTemplate("1", "甲", {"1", "2"});
    CZwTemplateDlg dialog(&db, false);
    dialog.show();
    dialog.Templates().ClearSelection();
    dialog.Templates().SelectItem(0);
    CZwTemplateLine line = dialog.Lines().Records().at(1);
    // The line as the list showed it. UpdateAutCer gets it beside the new content to tell whether
    // the stored line is still the same.
    const CZwTemplateLine shown = line;
    line.m_strSummary = "甲改";
    ASSERT_TRUE(UpdateAutCer("1", "2", line, &db, &shown));
    // Without reading again, the delete would compare the stored 甲改 with 摘要2 and refuse, as it
    // does for a change made by B.
    dialog.Lines().Fill();
    prompt.clear();
    dialog.Templates().DeleteItems();
    EXPECT_EQ(prompt.texts(), Strings{});
    EXPECT_EQ(Lines(), Strings{});
}

TEST_F(EntryTemplateDlgTest, LinesCopyWithinTheFileButTemplatesDoNot) {
    AddTemplate("1", "甲", {"1", "2"});
    AddTemplate("2", "乙", {"1"});
    CZwTemplateDlg dialog(&db, false);
    dialog.show();
    dialog.Lines().SelectAll();
    EXPECT_TRUE(dialog.Lines().SendCommand(res::kCmdCopy));
    dialog.Templates().ClearSelection();
    // Index 1 is template 2, which thereby becomes the target of the paste.
    dialog.Templates().SelectItem(1);
    EXPECT_TRUE(dialog.Lines().SendCommand(res::kCmdPaste));
    // Line 1 exists in template 2 and is skipped; line 2 comes over.
    EXPECT_EQ(Lines(),
              (Strings{"1/1|摘要1|1001|1", "1/2|摘要2|1001|1", "2/1|摘要1|1001|1", "2/2|摘要2|1001|1"}));
    EXPECT_EQ(dialog.Lines().GetSelectedIndexes(), std::vector<int>{1});

    EXPECT_TRUE(dialog.Templates().SendCommand(res::kCmdCopy));
    // True says that the command was taken, not that anything was pasted; the refusal comes as a
    // message.
    EXPECT_TRUE(dialog.Templates().SendCommand(res::kCmdPaste));
    EXPECT_EQ(prompt.texts(), Strings{"不能就地粘贴！"});
}

TEST_F(EntryTemplateDlgTest, InUseModeTheOpenItemMakesVouchersOnlyWithAVoucherWindow) {
    AddTemplate("1", "甲", {"1"});
    CZwTemplateDlg dialog(&db, true);
    dialog.show();
    CZwTemplateList& templates = dialog.Templates();
    // The menu's texts and states are brought up to date here, since no click opens it in this
    // test.
    templates.UpdateContextMenu();
    QAction* open = nullptr;
    // The items carry their command id as data, so the search does not depend on position or text.
    // Separators are passed over.
    for (QAction* action : templates.ContextMenu().actions())
        if (!action->isSeparator() && action->data().toInt() == res::kCmdOpen) open = action;
    // A missing item must end the test here, because the next lines use the pointer.
    ASSERT_TRUE(open);
    EXPECT_EQ(open->text(), "利用模板生成凭证(&O)");
    EXPECT_FALSE(open->isEnabled());

    dialog.SetVoucherSide(true);
    EXPECT_TRUE(templates.SendCommand(res::kCmdOpen));
    // Opening closes the dialog as accepted; whoever ran it then asks ChosenNumber() for the
    // template to use.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.ChosenNumber(), "1");
}

}  // namespace

// A line typed on 6602-1 (办公费) while another program recodes 办公费 to 6602-8 and gives 6602-1 to
// 折旧费: 确认 carries the pattern and the formula to the accounts the user saw and says so, storing
// nothing; the next 确认 stores the line as the fields show it.
TEST_F(EntryTemplateDlgTest, CodesTypedBeforeAnotherProgramsRecodeFollowTheirAccounts) {
    Seed({{"6602", "管理费用"}, {"6602-1", "办公费"}, {"6602-3", "折旧费"}});
    AddTemplate("1", "甲", {});
    CZwTemplateEditDlg edit(&db, "1", {}, true);
    edit.show();
    test::setEditText(edit, res::kTemplateLineSummaryEdit, "办公");
    test::setEditText(edit, res::kTemplateLineAccountEdit, "6602-1");
    // The formula names both accounts, and one of them is about to take over the other's old code.
    test::setEditText(edit, res::kTemplateLineFormulaEdit, "yjm(6602-1,12)+yjm(6602-3,12)");
    {
        CDaoDatabase other(db.name());
        const CZwSubtEdit accounts(CZwSubt::ledgerMode, &other);
        // The order matters: 办公费 must leave 6602-1 for 6602-8 before 折旧费 can move there from
        // 6602-3. The other way round the code would still be taken.
        for (const auto& [from, level] : {std::pair{"6602-1", "8"}, std::pair{"6602-3", "1"}}) {
            std::string code;
            bool focus = false;
            ASSERT_TRUE(accounts.SaveChanged(
                from, {"6602-", level, from == std::string("6602-1") ? "办公费" : "折旧费"}, code, focus));
        }
    }
    edit.OnCommand(res::kTemplateLineOk);
    EXPECT_TRUE(edit.isVisible());
    EXPECT_EQ(prompt.lastText(),
              "其他操作员修改了分录中的代码，窗口中已随之改为新的代码，请核对后再按“确认”。");
    EXPECT_EQ(test::editText(edit, res::kTemplateLineAccountEdit), "6602-8");
    // Both codes are carried over from the old text at once. Replacing 6602-3 by 6602-1 first and
    // then 6602-1 by 6602-8 would turn both into 6602-8.
    EXPECT_EQ(test::editText(edit, res::kTemplateLineFormulaEdit), "yjm(6602-8,12)+yjm(6602-1,12)");
    EXPECT_EQ(Lines(), Strings{});
    // Cleared so that the empty text below proves the second 确认 gave no message.
    prompt.clear();
    edit.OnCommand(res::kTemplateLineOk);
    EXPECT_EQ(prompt.lastText(), "");
    // The line number was not typed: the dialog proposed 1 for the empty template. The untouched
    // side and boxes give F = 1.
    EXPECT_EQ(Lines(), Strings{"1/1|办公|6602-8|1"});
}
