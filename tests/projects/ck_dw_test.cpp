/*
 * Drives the unit table CKDW on two levels: first the store calls (next code, insert, update,
 * delete, code length), then the list dialog and its edit dialog on top of them. Rows go in by
 * plain SQL, the call under test runs, and the tables are read back by SQL, so a result doesn't
 * rest on what the code says about itself. Refusals are checked through the scripted prompt, which
 * keeps the texts shown. PM holds the postings that refer to a unit by its code in DW, which is
 * why recoding and deleting are checked against both tables. Answers to modal dialogs and
 * questions are queued before the command that raises them.
 */
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/sql_error.h"
#include "projects/ck_dw.h"
#include "projects/ck_dw_dlg.h"
#include "projects_fixture.h"
#include "res/command_ids.h"
#include "res/project_ids.h"
#include "ui/dialog_fixture.h"
#include "ui/list_commands.h"

namespace {

using Strings = std::vector<std::string>;

struct CkDwTest : test::ProjectsTest {
    // Both arguments are pasted into the statement as they stand, so they must hold no single
    // quote; names with quotes go through CCkDw instead.
    void Unit(const std::string& code, const std::string& name = "单位") {
        Sql("Insert Into CKDW(KNO,Na,Path) Values('" + code + "','" + name + "','')");
    }
    // Writes one posting that refers to the unit through DW. An empty unit gives a posting without
    // one, and jc "1" makes it a reported-in row.
    void UnitPosting(const std::string& unit, const std::string& jc = "0") {
        Sql("Insert Into PM(T,CER,RN,KNO,KNO0,KNO1,DW,F,MY,NU,MK,TT,JC) Values('','',1,'101','','','" + unit +
            "',1,10,0,'4','01','" + jc + "')");
    }
    Strings Units() { return Rows("Select Rtrim(KNO) From CKDW Order By KNO"); }
    // Sorted by DW, so postings without a unit come first in the expected lists.
    Strings UnitPostings() { return Rows("Select Rtrim(DW) From PM Order By DW"); }
};

// An empty table starts at 001, and 001 to 012 lead to 013. Once 999 exists the answer is an empty
// string, although 013 to 998 are still free: gaps are not filled.
TEST_F(CkDwTest, NextCodeFollowsTheLargestAndNeverWrapsAround) {
    EXPECT_EQ(NextUnitCode(&db), "001");
    // Codes are padded to three digits by hand: 9 becomes 009 and 12 becomes 012.
    for (int i = 1; i <= 12; ++i)
        Unit((i < 10 ? "00" : "0") + std::to_string(i));
    EXPECT_EQ(NextUnitCode(&db), "013");
    Unit("999");
    EXPECT_EQ(NextUnitCode(&db), "");
}

TEST_F(CkDwTest, InsertUpdateAndDeleteKeepCodesUniqueAndPostingsConsistent) {
    CCkDw unit;
    unit.KNO = "003";
    unit.NA = "O'Neil";  // text reaches SQL quoted
    ASSERT_TRUE(unit.Insert(&db));
    EXPECT_FALSE(unit.Insert(&db));
    EXPECT_EQ(prompt.lastText(), "该代码已被使用！");
    Unit("005");
    UnitPosting("003");
    // Update takes the stored code as its argument and the new one from KNO. Here 003 would become
    // 005, which another unit holds, so the row must stay as it is.
    unit.KNO = "005";
    EXPECT_FALSE(unit.Update("003", &db));
    EXPECT_EQ(prompt.lastText(), "目标代码已存在！");
    unit.KNO = "006";
    ASSERT_TRUE(unit.Update("003", &db));
    EXPECT_EQ(Units(), (Strings{"005", "006"}));
    // Recoding 003 to 006 has to carry the posting along; otherwise it would point at a unit that
    // no longer exists.
    EXPECT_EQ(UnitPostings(), Strings{"006"});
    CCkDw loaded;
    ASSERT_TRUE(loaded.Load("006", &db));
    EXPECT_EQ(loaded.NA, "O'Neil");

    UnitPosting("005", "1");  // only reported-in rows still refer to it
    EXPECT_FALSE(CCkDw::Delete("005", &db));
    EXPECT_EQ(prompt.lastText(), "此单位已被引用！");
    // With the referring posting gone, the same delete of 005 goes through.
    Sql("Delete From PM");
    EXPECT_TRUE(CCkDw::Delete("005", &db));
    EXPECT_EQ(Units(), Strings{"006"});
    EXPECT_EQ(loaded.GetOnly(&db), 1);
    EXPECT_EQ(loaded.KNO, "006");
}

// A refused write says so, and a name with a NUL byte is stored as it stands.
TEST_F(CkDwTest, TheStoreAnswersWhatHappened) {
    Unit("001", "甲");
    const std::string tooLong(41, 'x');
    // The explicit length keeps all four bytes: a, NUL, b and a quote. Built from the pointer
    // alone, the string would end at the NUL and hold just "a".
    const std::string withNul("a\0b'", 4);
    struct Case {
        const char* name;
        bool update;
        std::string code, unitName;
        bool saved;
        std::string message;
        Strings names;  // of all units afterwards
    };
    // The cases share one table and depend on their order. Both refusals leave the single name 甲;
    // the third case adds 002, so the fourth expects two names.
    const Case cases[] = {
        {"insert of a name too long",
         false,
         "002",
         tooLong,
         false,
         "插入失败，可能是某些字段不合要求！",
         {"甲"}},
        {"update to a name too long",
         true,
         "001",
         tooLong,
         false,
         "修改失败，可能是某些字段不合要求！",
         {"甲"}},
        {"insert of a NUL byte", false, "002", withNul, true, "", {"甲", withNul}},
        {"update to a NUL byte", true, "001", withNul, true, "", {withNul, withNul}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCkDw unit;
        unit.KNO = c.code;
        unit.NA = c.unitName;
        // Texts pile up in the prompt over the cases. Comparing the count tells a message of this
        // case from one left by an earlier case.
        const std::size_t before = prompt.texts().size();
        EXPECT_EQ(c.update ? unit.Update("001", &db) : unit.Insert(&db), c.saved);
        EXPECT_EQ(prompt.texts().size() == before ? std::string() : prompt.lastText(), c.message);
        EXPECT_EQ(Rows("Select NA From CKDW Order By KNO"), c.names);
    }
    CCkDw loaded;
    ASSERT_TRUE(loaded.Load("002", &db));
    EXPECT_EQ(loaded.NA, withNul);
}

TEST_F(CkDwTest, CodeLengthChangesRewriteUnitsAndPostings) {
    Unit("001");
    Unit("012");
    UnitPosting("001");
    UnitPosting("");
    // Shortening drops leading zeros, 012 to 12, and lengthening puts them in front, 12 to 0012.
    // Postings change with their units, while an empty DW stays empty instead of turning into
    // zeros.
    ASSERT_TRUE(ChangeUnitCodeLength(3, 2, &db));
    EXPECT_EQ(Units(), (Strings{"01", "12"}));
    EXPECT_EQ(UnitPostings(), (Strings{"", "01"}));
    ASSERT_TRUE(ChangeUnitCodeLength(2, 4, &db));
    EXPECT_EQ(Units(), (Strings{"0001", "0012"}));
    EXPECT_EQ(UnitPostings(), (Strings{"", "0001"}));
    // Two digits can't hold 0123, since a significant 1 would be cut off. That one code stops the
    // whole change: 0001 and 0012 would fit but keep their length too.
    Unit("0123");
    EXPECT_FALSE(ChangeUnitCodeLength(4, 2, &db));
    EXPECT_EQ(prompt.lastText(), "单位或部门代码的长度过小！");
    EXPECT_EQ(Units(), (Strings{"0001", "0012", "0123"}));
}

// Adds a logged-on operator and two units for the dialog tests. The rights row goes in before the
// log-on.
struct CkDwDlgTest : CkDwTest {
    test::TestDialogHost host;
    void SetUp() override {
        Sql("Insert Into PWR(OPNO,PWR) Values('102','0111')");
        ASSERT_TRUE(set.logOn("102"));
        Unit("001", "总部");
        Unit("002", "分厂");
    }
    // Texts of one list column from top to bottom; column 0 shows the code and column 1 the name.
    static Strings Column(CCkDwDlg& dialog, int column) {
        Strings out;
        for (int i = 0; i < dialog.List().GetItemCount(); ++i)
            out.push_back(dialog.List().GetItemText(i, column));
        return out;
    }
};

TEST_F(CkDwDlgTest, AddsInARowWithTheNextCodeAndRefusesBadInput) {
    CCkDwDlg dialog(0, "002", &db);
    dialog.show();
    EXPECT_EQ(Column(dialog, 1), (Strings{"总部", "分厂"}));
    // Saving 003 leads straight to another edit that offers 004, so the second answer is nested in
    // the first.
    test::answerModal<CCkDwEditDlg>([](CCkDwEditDlg& edit) {
        EXPECT_EQ(edit.control<QLineEdit>(res::kUnitEditCode)->text(), QStringLiteral("003"));
        edit.control<QLineEdit>(res::kUnitEditName)->setText(QStringLiteral("门市"));
        edit.OnCommand(res::kIdOk);
        test::answerModal<CCkDwEditDlg>([](CCkDwEditDlg& next) {
            EXPECT_EQ(next.control<QLineEdit>(res::kUnitEditCode)->text(), QStringLiteral("004"));
            next.control<QLineEdit>(res::kUnitEditName)->setText(QStringLiteral("仓库"));
            next.control<QLineEdit>(res::kUnitEditPath)->setText(QStringLiteral("no-such-folder"));
            next.OnCommand(res::kIdOk);
            EXPECT_TRUE(next.isVisible());
            // The folder doesn't exist, so OK leaves the edit open. Rejecting it ends the run of
            // new units, and 004 is not stored.
            next.reject();
        });
    });
    dialog.List().SendCommand(res::kCmdNew);
    EXPECT_EQ(Column(dialog, 0), (Strings{"001", "002", "003"}));
    EXPECT_EQ(prompt.lastText(), "账套位置不存在！");
}

TEST_F(CkDwDlgTest, AnotherProgramHoldingTheLockIsToldAndTheEditKeepsWhatWasTyped) {
    CCkDwDlg dialog(0, "002", &db);
    dialog.show();
    test::answerModal<CCkDwEditDlg>([this](CCkDwEditDlg& edit) {
        edit.control<QLineEdit>(res::kUnitEditName)->setText(QStringLiteral("门市"));
        {
            platform::Database other(db.name());
            // A second connection to the same file holds the write lock until the rollback below.
            other.beginTrans();
            db.setBusyTimeout(0);  // the wait has run out at once
            edit.control<QPushButton>(res::kIdOk)->click();
            // The normal wait is put back before the later save, which needs the lock again.
            db.setBusyTimeout(5000);
            EXPECT_EQ(prompt.lastText(), std::string(platform::kDataFileBusy) + "\n文件：" + db.name());
            EXPECT_TRUE(edit.isVisible());
            EXPECT_EQ(edit.control<QLineEdit>(res::kUnitEditName)->text(), QStringLiteral("门市"));
            EXPECT_EQ(Units(), (Strings{"001", "002"}));
            other.rollback();
        }
        // Queued before the click, because the lock is free now and a successful save brings up
        // the next edit. The name is not typed again: the text kept from the failed try is what
        // gets stored.
        test::answerModal<CCkDwEditDlg>([](CCkDwEditDlg& next) { next.reject(); });
        edit.control<QPushButton>(res::kIdOk)->click();
    });
    dialog.List().SendCommand(res::kCmdNew);
    EXPECT_EQ(Rows("Select Rtrim(KNO)||Rtrim(Na) From CKDW Order By KNO"),
              (Strings{"001总部", "002分厂", "003门市"}));
}

// Operator B renames or recodes unit 001 on a connection of its own while A's list shows it: A's delete
// is refused and the year file keeps B's unit; a change to another unit lets the delete through.
TEST_F(CkDwDlgTest, ADeleteTakesOnlyTheUnitAsShown) {
    // In the first case code 001 still exists with another name; in the second no row has that
    // code, hence the different message. In the third the change is to 002, so 001 is deleted and
    // 002乙改 remains.
    const struct {
        const char* bDoes;
        const char* told;  // "" when the delete goes through
        Strings stored;
    } cases[] = {
        {"Update CKDW Set Na='乙改' Where KNO='001'",
         "单位“001”已被其他操作员修改，不能删除！",
         {"001乙改", "002分厂"}},
        {"Update CKDW Set KNO='003' Where KNO='001'",
         "单位“001”已被其他操作员删除或改了编码！",
         {"002分厂", "003总部"}},
        {"Update CKDW Set Na='乙改' Where KNO='002'", "", {"002乙改"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bDoes);
        // Each case alters the table, so units and prompt start afresh; otherwise an old message
        // could pass for this one.
        Sql("Delete From CKDW");
        Unit("001", "总部");
        Unit("002", "分厂");
        prompt.clear();
        CCkDwDlg dialog(0, "001", &db);
        dialog.show();
        dialog.List().ClearSelection();
        dialog.List().SelectItem(0);
        {
            // The change comes after the list was filled, so the dialog still shows 001 as 总部 when
            // the delete starts.
            CDaoDatabase desk(db.name());
            desk.execute(c.bDoes, platform::dbFailOnError);
        }
        dialog.List().DeleteItems();
        EXPECT_EQ(prompt.texts().empty() ? std::string() : prompt.lastText(), c.told);
        EXPECT_EQ(Rows("Select Rtrim(KNO)||Rtrim(Na) From CKDW Order By KNO"), c.stored);
    }
}

TEST_F(CkDwDlgTest, CodeLengthIsAskedAndStoredOnlyWhenNotTheDefault) {
    CCkDwDlg dialog(0, "", &db);
    dialog.show();
    auto* box = dialog.control<QComboBox>(res::kUnitCodeLength);
    EXPECT_EQ(box->currentText(), QStringLiteral("3"));
    prompt.queueAnswer(platform::Answer::Yes);
    dialog.ChangeCodeLength(2);
    EXPECT_EQ(Column(dialog, 0), (Strings{"01", "02"}));
    EXPECT_EQ(Rows("Select Rtrim(CsVal) From SysCsTab Where Cs=9150 And CsN=101"), Strings{"2"});
    // Answering No leaves the codes alone and sets the box back to 2, the length in force.
    prompt.queueAnswer(platform::Answer::No);
    dialog.ChangeCodeLength(4);
    EXPECT_EQ(box->currentText(), QStringLiteral("2"));
    prompt.queueAnswer(platform::Answer::Yes);
    // Three is the default, so going back to it removes the stored setting instead of writing "3".
    dialog.ChangeCodeLength(3);
    EXPECT_TRUE(Rows("Select CsN From SysCsTab Where Cs=9150").empty());
    EXPECT_EQ(Column(dialog, 0), (Strings{"001", "002"}));
}

TEST_F(CkDwDlgTest, TheChooserAnswersTheSelectedUnit) {
    // Opened with 1 as first argument, the dialog serves as a chooser. The code 002 passed in is
    // selected from the start, so OK alone returns it.
    CCkDwDlg dialog(1, "002", &db);
    dialog.show();
    dialog.OnCommand(res::kIdOk);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.CurrentUnit().NA, "分厂");
    EXPECT_EQ(dialog.ChosenCodes(), Strings{"002"});
}

// Units are copied, never moved: the list's menu has no 剪切 at all.
TEST_F(CkDwDlgTest, TheContextMenuOffersCopyButNoCut) {
    CCkDwDlg dialog(0, "", &db);
    dialog.show();
    std::vector<int> ids;
    for (QAction* item : dialog.List().ContextMenu().actions())
        ids.push_back(ui::MenuCommandId(*item));
    EXPECT_EQ(std::ranges::count(ids, res::kCmdCut), 0);
    EXPECT_EQ(std::ranges::count(ids, res::kCmdCopy), 1);
}

// With the opening right alone, the opening list changes a unit's opening amount and nothing else.
struct CkDwOpeningTest : CkDwTest {
    test::TestDialogHost host;
    void SetUp() override {
        Sql("Delete From PWR Where OPNO='102'");
        Sql("Insert Into PWR(OPNO,PWR) Values('102','0112')");
        ASSERT_TRUE(set.logOn("102"));
        // K0 and K1 are empty and DW is '1', so this account is kept by unit and by no project.
        Sql("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) "
            "Values('2241','其他应付款',1,'a','0','','0',1,0,'','','1')");
        Unit("001", "总部");
    }
};

TEST_F(CkDwOpeningTest, OnlyTheOpeningAmountIsEdited) {
    CCkDwDlg dialog(0, "", &db);
    // Set before the dialog is shown, this turns the list into the opening list of account 2241,
    // where new units are disabled.
    dialog.SetOpening("2241", "", "");
    dialog.show();
    EXPECT_FALSE(dialog.List().IsCommandEnabled(res::kCmdNew));
    test::answerModal<CCkDwEditDlg>([](CCkDwEditDlg& edit) {
        for (const int id : {res::kUnitEditCode, res::kUnitEditName, res::kUnitEditPath})
            EXPECT_TRUE(edit.control<QLineEdit>(id)->isReadOnly()) << id;
        // The buttons stand below the opening amount.
        EXPECT_GT(edit.control(res::kIdOk)->y(), edit.control(res::kUnitEditAmount)->geometry().bottom());
        // Read-only fields refuse typing but still accept setText. Code and name therefore do
        // change on screen, and the check below proves that OK doesn't store them.
        edit.control<QLineEdit>(res::kUnitEditCode)->setText(QStringLiteral("009"));
        edit.control<QLineEdit>(res::kUnitEditName)->setText(QStringLiteral("改名"));
        edit.control<QLineEdit>(res::kUnitEditAmount)->setText(QStringLiteral("80"));
        edit.OnCommand(res::kIdOk);
    });
    dialog.List().SendCommand(res::kCmdModify);
    EXPECT_EQ(Rows("Select KNO||NA From CKDW"), Strings{"001总部"});
    // F times MY is the signed amount: 1 times 80 reads back as 80.0, posted to unit 001.
    EXPECT_EQ(Rows("Select DW||'/'||(F*MY) From PM Where KNO='2241'"), Strings{"001/80.0"});
}

}  // namespace
