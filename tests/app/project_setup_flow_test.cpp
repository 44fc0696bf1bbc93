// A user's path through 设置 → 分项目、单位核算: a subject marked for project and unit accounting, the
// sub-accounts of another converted into projects, opening balances entered by first project and by
// unit, and the year carried into the next year file.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "admin/year_end.h"
#include "common/query_rows.h"
#include "core/root_app.h"
#include "fixtures/account_set.h"
#include "fixtures/program_test.h"
#include "platform/scripted_prompt.h"
#include "projects/ck_dw_dlg.h"
#include "projects/ck_km_dlg.h"
#include "projects/ck_km_edit_dlg.h"
#include "projects/ck_mode_dlg.h"
#include "projects/ck_open_dlg.h"
#include "res/command_ids.h"
#include "res/project_ids.h"
#include "ui/dialog_fixture.h"

namespace {

using Strings = std::vector<std::string>;

// The selection dialog of an opening command: its fields typed in order, then OK; `then` answers the
// balance dialog that follows.
void Select(std::vector<std::pair<int, const char*>> fields, std::function<void()> then) {
    // Both arguments are copied into the handler, which runs after this function has returned. The
    // follow-up is called before OK because OK leads to the balance dialog, whose answer must
    // already be armed.
    test::answerModal<CCkOpeningDlg>([=](CCkOpeningDlg& selection) {
        then();
        for (const auto& [id, text] : fields)
            test::setEditText(selection, id, text);
        selection.OnCommand(res::kIdOk);
    });
}

// Armed just before a balance dialog is closed: the selection dialog then comes up again, and
// rejecting it lets the opening command return.
void CancelSelection() {
    test::answerModalWhenIdle<CCkOpeningDlg>([](CCkOpeningDlg& selection) { selection.reject(); });
}

// The sections build on one another: the conversion creates the projects of the kind 2241 was
// marked for, the openings are entered on those projects, and the year end carries them over.
// Reordering them breaks the later expectations.
TEST(ProjectSetupFlow, MarkConvertEnterOpeningsAndCarryTheYear) {
    platform::ScopedScriptedPrompt prompt;
    test::ProgramApp app;
    test::AccountSet set(app);
    ASSERT_TRUE(set.logOn("102"));
    CDaoDatabase& db = set.db();
    const auto sql = [&](const std::string& text) { db.execute(text, platform::dbFailOnError); };
    sql("Insert Into PWR(OPNO,PWR) Values('102','0111'),('102','0112'),('102','0140')");
    // Logging on again after the rows are added lets the session take up the rights just given to
    // 102 before the commands are run.
    ASSERT_TRUE(set.logOn("102"));
    for (const char* code : {"1122", "1122-01", "1122-02", "2241"})
        sql(std::string("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) Values('") + code +
            "','科目',1,'0','0','','0',1,0,'','','')");
    // Postings of 70 and 30 on the two sub-accounts, followed through to the end: 100 on 1122
    // after the conversion, then openings of 70 and 30 by project in 2007.
    sql("Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) Values"
        "('20060110','J001',1,'','1122-01',1,70,0,'4','01','102','0','0'),"
        "('20060110','J001',2,'','1122-02',1,30,0,'4','01','102','0','0')");
    sql("Insert Into CKDW(KNO,Na,Path) Values('001','一部',''),('002','二部','')");

    // 设置核算模式: 2241 by project kind 3 (the converted kind) and by unit.
    test::answerModalWhenIdle<CCkModeDlg>([](CCkModeDlg& modes) {
        test::answerModal<CCkModeEditDlg>([](CCkModeEditDlg& edit) {
            // After a mode is saved the edit dialog comes up once more for another subject; this
            // answer, armed before OK, cancels it.
            test::answerModal<CCkModeEditDlg>([](CCkModeEditDlg& next) { next.reject(); });
            test::setEditText(edit, res::kModeSubject, "2241");
            // Position 4 here is kind 3, while the conversion dialog below reaches the same kind
            // at position 3, so the two indexes are not interchangeable.
            edit.control<QComboBox>(res::kModeFirstKind)->setCurrentIndex(4);
            edit.control<QCheckBox>(res::kModeUnit)->setChecked(true);
            edit.OnCommand(res::kIdOk);
        });
        modes.List().SendCommand(res::kCmdNew);
        modes.reject();
    });
    ASSERT_TRUE(app.ExecuteCommand(res::kCmdAccountingModes));
    // Reads as OP a, K0 3, K1 empty and DW 1; the row was inserted with OP 0 and the other three
    // empty.
    EXPECT_EQ(test::ColumnValues(db, "Select OP||K0||K1||DW From Subt Where KNO='2241'"), Strings{"a31"});

    // 将会计科目的子目项目化或单位化: the sub-accounts of 1122 become projects 301 and 302.
    test::answerModalWhenIdle<CCkConvertDlg>([](CCkConvertDlg& convert) {
        test::setEditText(convert, res::kConvertSubject, "1122");
        convert.control<QComboBox>(res::kConvertKind)->setCurrentIndex(3);
        convert.OnCommand(res::kIdOk);
        convert.reject();
    });
    ASSERT_TRUE(app.ExecuteCommand(res::kCmdConvertSubAccounts));
    EXPECT_EQ(prompt.lastText(), "数据转换完毕！");
    // A project code is the kind followed by the sub-account's own part: 1122-01 becomes 3 + 01.
    EXPECT_EQ(test::ColumnValues(db, "Select KNO From PRG Order By KNO"), (Strings{"301", "302"}));
    EXPECT_EQ(test::ColumnValues(db, "Select Sum(F*MY) From P0 Where KNO='1122'"), Strings{"100.0"});

    // 按第一项目录入期初余额: 2241, unit 001, project 01 gets 100 debit.
    QString total;
    // The references captured here stay valid because the whole chain runs inside ExecuteCommand
    // below: selection, project list, amount, then the selection again, which is cancelled.
    Select({{res::kOpenSubject, "2241"}, {res::kOpenUnit, "001"}}, [&] {
        test::answerModalWhenIdle<CCkKmDlg>([&](CCkKmDlg& projects) {
            test::answerModal<CCkKmEditDlg>([](CCkKmEditDlg& edit) {
                test::setEditText(edit, res::kPrjEditAmount, "100");
                edit.OnCommand(res::kIdOk);
            });
            // The list names projects without the kind digit, so 01 stands for project 301.
            projects.CodeList().SelectItems({"01"});
            projects.OnCommand(res::kPrjOpen);
            total = projects.control<QLabel>(res::kPrjTotalAmount)->text();
            CancelSelection();
            projects.reject();
        });
    });
    ASSERT_TRUE(app.ExecuteCommand(res::kCmdFirstProjectOpening));
    EXPECT_EQ(total, QStringLiteral("年初余额合计：借100.00"));

    // 按单位录入期初余额: 2241, project 302, unit 002 gets 40 credit.
    Select({{res::kOpenSubject, "2241"}, {res::kOpenFirst, "02"}}, [&] {
        test::answerModalWhenIdle<CCkDwDlg>([&](CCkDwDlg& units) {
            test::answerModal<CCkDwEditDlg>([](CCkDwEditDlg& edit) {
                // Position 1 is credit. The amount is typed as a positive 40 and the direction
                // makes it -40 in PM.
                edit.control<QComboBox>(res::kUnitEditDirection)->setCurrentIndex(1);
                test::setEditText(edit, res::kUnitEditAmount, "40");
                edit.OnCommand(res::kIdOk);
            });
            units.List().ClearSelection();
            units.List().SelectItems({"002"});
            // OK edits the selected unit here and leaves the list open, so the total can be read
            // afterwards and the list has to be closed separately.
            units.OnCommand(res::kIdOk);
            total = units.control<QLabel>(res::kUnitTotal)->text();
            CancelSelection();
            units.reject();
        });
    });
    ASSERT_TRUE(app.ExecuteCommand(res::kCmdUnitOpening));
    // The total covers the units of project 302 alone; with the 100 debit entered under project
    // 301 it would be 60 debit.
    EXPECT_EQ(total, QStringLiteral("年初余额合计：贷40.00"));
    EXPECT_EQ(test::ColumnValues(db, "Select KNO0||' '||DW||' '||(F*MY) From PM Where KNO='2241' Order By 1"),
              (Strings{"301 001 100.0", "302 002 -40.0"}));
    // The subject keeps a single opening row holding the net of its PM rows: 100 - 40 = 60.
    EXPECT_EQ(test::ColumnValues(db, "Select F*MY From P0 Where KNO='2241' And CER=''"), Strings{"60.0"});

    // 年末转账 into 2007: charts, projects, units and the openings per project and unit.
    set.addYear(2007);
    CDaoDatabase next(set.yearFile(2007));
    const std::vector<TransferItem> items = CollectTransferItems(app);
    // An empty report means that no item had anything to tell.
    EXPECT_EQ(TransferReport(TransferItems(app, items, &db, &next, nullptr)), "");
    // The postings of 1122 have become openings by project. They carry no unit, hence the two
    // spaces in a row before 70.0 and 30.0.
    EXPECT_EQ(test::ColumnValues(
                  next, "Select KNO||' '||KNO0||' '||DW||' '||(F*MY) From PM Where CER='' Order By 1"),
              (Strings{"1122 301  70.0", "1122 302  30.0", "2241 301 001 100.0", "2241 302 002 -40.0"}));
    // Each subject's opening must equal the sum of its PM rows: 70 + 30 = 100 and 100 - 40 = 60.
    EXPECT_EQ(test::ColumnValues(next, "Select KNO||' '||(F*MY) From P0 Where CER='' Order By KNO"),
              (Strings{"1122 100.0", "2241 60.0"}));
}

}  // namespace
