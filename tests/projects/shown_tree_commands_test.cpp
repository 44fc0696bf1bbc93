// Two operators on one year file (and its inventory file), and the commands on a code tree, a right or
// reported data that a list shows: A holds his list or window, B acts first on a connection of his
// own, then A presses the command. A deletes, adds, grants or moves only what his list showed him: the
// file keeps what B left and A is told what changed. With B idle, A's command does what he asked.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/operator_rights.h"
#include "core/loaded_copy.h"
#include "core/store_refusal.h"
#include "fixtures/catalogue_lists_test.h"
#include "fixtures/program_test.h"
#include "generator/inventory_code_dlg.h"
#include "generator/inventory_file.h"
#include "ledger/account_edit.h"
#include "ledger/account_subject.h"
#include "ledger/account_subject_dlg.h"
#include "platform/database.h"
#include "projects/ck_km.h"
#include "projects/ck_km_dlg.h"
#include "projects/ck_report_in_dlg.h"
#include "res/command_ids.h"
#include "res/project_ids.h"
#include "shell/operator_store.h"
#include "ui/dialog_fixture.h"

namespace {

// What A's command told, "" when it was done.
using Act = std::function<std::string()>;

// The account directory with its paste reachable, as its 粘贴 calls it for each code cut.
struct AccountDirectory : CZwSubtDlg {
    using CZwSubtDlg::CZwSubtDlg;
    using CZwSubtDlg::PasteCode;
};

// SetUp calls ProgramTest::SetUp by name, so a SetUp in CatalogueListsTest itself would be passed
// over. The rights are given after it, because the directories and dialogs opened below work as
// the operator logged on here.
struct ShownTreeCommands : test::CatalogueListsTest {
    test::TestDialogHost host;
    void SetUp() override {
        ProgramTest::SetUp();
        LogOnWithCatalogueRights();
    }
    // 删除 in a code directory as the user gives it: the code selected, the question answered yes.
    Act DeleteInDirectory(const std::shared_ptr<CCodeListDlg>& directory, const std::string& code) {
        // All up to the return runs at once, while B is still idle: the window is shown, pending
        // events are worked off and the one code is selected. The count of 1 proves that the list
        // really held the code before anybody touched it.
        directory->show();
        QApplication::processEvents();
        directory->CodeList().ClearSelection();
        EXPECT_EQ(directory->CodeList().SelectItems({code}), 1) << code;
        // The returned command runs later. Its copy of the shared pointer keeps the same window
        // open in between, with the rows and the selection it had before B acted; opening a new
        // one here would read B's state and the race would be gone.
        return [this, directory] {
            // The answer must be queued before the command is sent, since the question is asked
            // and answered inside SendCommand.
            prompt.queueAnswer(platform::Answer::Yes);
            directory->CodeList().SendCommand(res::kCmdDelete);
            const std::vector<std::string> said = prompt.texts();
            // The first text is the question itself, so a refusal is only there from the second
            // on. This counts on the prompt having been cleared just before the command, as the
            // loop below does.
            return said.size() < 2 ? std::string() : said.back();
        };
    }
    // For commands that return whether they were done and leave the reason in the prompt. The last
    // text is read only after a false.
    std::string Told(bool done) { return done ? std::string() : prompt.lastText(); }
};

// One row of the table. Seed and B's statements go to the file that inInventoryFile picks, and the
// read query looks at the same file. Its rows come back as one string with a semicolon after each,
// so an empty aloneStores means that A's command left no row.
struct Race {
    const char* name;
    bool inInventoryFile;
    std::vector<const char*> seed;
    std::function<Act()> open;  // A's list or window, read before B acts
    std::vector<const char*> b;
    const char* read;
    const char* aloneStores;
    std::string told;  // when B acted first
};

// Each race runs twice from the same seed. Alone, A's command must return "" and leave
// aloneStores; after B, it must return the told text and leave the rows just as B left them.
TEST_F(ShownTreeCommands, ACommandTakesOnlyWhatItsListShowed) {
    CDaoDatabase* db = year;
    CDaoDatabase* inv = inventory.get();
    const char* account6602 =
        "Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) "
        "Values('6602','管理费用',1,'0','0','','0',1,0,'','','')";
    // No window is open here: what A holds from before is only the prefix 6602- he is typing
    // under. Prefix and level give the new code 6602-1, which the stored rows and both refusals
    // name. That 6602 still exists and can take a detail account has to be found out when SaveNew
    // runs.
    const auto newSubAccount = [this, db]() -> Act {
        return [this, db] {
            CZwSubtEditInput input;
            input.sPrefix = "6602-";
            input.sLevel = "1";
            input.sName = "办公费";
            std::string code;
            bool focus = false;
            return Told(CZwSubtEdit(CZwSubt::ledgerMode, db).SaveNew(input, code, focus));
        };
    };
    // The outer lambda of a row is called as open, the inner one it returns as the command;
    // anything A should have read before B belongs in the outer one. In the project rows the list
    // and the file differ in the code: the file has 101 where the list, opened with "1", shows 01.
    const std::vector<Race> races = {
        {"会计科目 删除：B在其下增加了明细科目",
         false,
         {account6602},
         [&] {
             // 6602 has nothing below it when the directory reads it. B's 6602-1 makes it a
             // parent, and deleting it then would leave 6602-1 without one.
             return DeleteInDirectory(
                 std::make_shared<CZwSubtDlg>(CZwSubt::ledgerMode, db, kCodeBrowse, "", false, false),
                 "6602");
         },
         {"Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) "
          "Values('6602-1','办公费',1,'0','0','','0',1,0,'','','')"},
         "Select KNO||NA From SUBT Order By KNO",
         "",
         "“6602”下已被其他操作员增加了“6602-1”，不能删除！"},
        {"项目科目 删除：B在其下增加了项目",
         false,
         {"Insert Into PRG(KNO,Na,UN) Values('101','工程','')"},
         [&] { return DeleteInDirectory(std::make_shared<CCkKmDlg>(db, kCodeBrowse, "1", true), "01"); },
         {"Insert Into PRG(KNO,Na,UN) Values('10101','一期','')"},
         "Select Rtrim(KNO)||Na From PRG Order By KNO",
         "",
         "“101”下已被其他操作员增加了“10101”，不能删除！"},
        {"存货目录 删除：B在类组下增加了存货",
         true,
         {"Insert Into CH(CLAS,KNo,Na,IsGoods) Values(1,'01','钢材','0')"},
         [&] { return DeleteInDirectory(std::make_shared<CStoreQueryDlg>(inv, kCodeBrowse, ""), "01"); },
         {"Insert Into CH(CLAS,KNo,Na,IsGoods) Values(2,'01-01','圆钢','1')"},
         "Select KNo||Na From CH Order By KNo",
         "",
         "“01”下已被其他操作员增加了“01-01”，不能删除！"},
        {"会计科目 新增明细：B删除了上级",
         false,
         {account6602},
         newSubAccount,
         {"Delete From SUBT Where KNO='6602'"},
         "Select KNO||NA From SUBT Order By KNO",
         "6602管理费用;6602-1办公费;",
         "上级“6602”已被其他操作员删除或改了编码，不能插入“6602-1”！"},
        {"会计科目 新增明细：B把上级设为单位核算并记了单位明细",
         false,
         {account6602},
         newSubAccount,
         {"Update SUBT Set OP='a',K0='',K1='',DW='1' Where KNO='6602'",
          "Insert Into PM(T,CER,RN,KNO,KNO0,KNO1,DW,F,MY,NU,MK,TT,JC) Values"
          "('20060105','记',1,'6602','','','010',1,10,0,'','01','0')"},
         "Select KNO||NA||OP From SUBT Union All Select 'PM '||KNO From PM Order By 1",
         "6602-1办公费0;6602管理费用0;",
         "科目“6602”已按项目或单位核算，不能插入“6602-1”！"},
        {"项目科目 新增下级：B删除了上级",
         false,
         {"Insert Into PRG(KNO,Na,UN) Values('101','工程','')"},
         [this, db]() -> Act {
             // The project is built with the code as stored, 10101, while the refusal speaks of
             // 0101 below 01, without the leading 1.
             return [this, db] {
                 CCkKm project("10101");
                 project.SetName("一期");
                 return Told(project.Insert(db, true));
             };
         },
         {"Delete From PRG Where KNO='101'"},
         "Select Rtrim(KNO)||Na From PRG Order By KNO",
         "101工程;10101一期;",
         "上级“01”已被其他操作员删除或改了编码，不能插入“0101”！"},
        {"操作权：B删除了该操作员并以同一代码增加了另一人",
         false,
         {"Insert Into OPR(OPNO,NA,PSD) Values('103','张三','')"},
         [this, db]() -> Act {
             // The name goes along with the code, because the code alone cannot tell the two
             // people apart: after B, 103 exists again but belongs to 李四. The read query takes the
             // right by a left join with Coalesce, so an operator without one still gives a row,
             // and the check can see that 李四 received nothing.
             return [this, db] {
                 try {
                     COperatorStore(app, *db).SetPermission("103", "张三", "0006", true, "数据备份");
                 } catch (const StoreRefusal& refusal) {
                     // This command reports by exception instead of through the prompt. The text
                     // is made a std::string here both to outlive the exception and to give the
                     // lambda the same return type as its other return.
                     return std::string(refusal.what());
                 }
                 return std::string();
             };
         },
         {"Delete From OPR Where OPNO='103'", "Insert Into OPR(OPNO,NA,PSD) Values('103','李四','')"},
         "Select OPNO||NA||Coalesce(PWR,'') From OPR Left Join PWR Using(OPNO) Where OPNO='103'",
         "103张三0006;",
         StaleRecordText(LoadedCopy::State::Changed, "操作员(103)")},
        {"会计科目 剪切粘贴：B在剪切后改了名称",
         false,
         {account6602},
         [this, db]() -> Act {
             auto directory =
                 std::make_shared<AccountDirectory>(CZwSubt::ledgerMode, db, kCodeBrowse, "", false, false);
             directory->show();
             QApplication::processEvents();
             directory->CodeList().ClearSelection();
             directory->CodeList().SelectItems({"6602"});
             // The cut belongs to the opening part, so the directory has taken note of 6602 before
             // B renames it; only the paste comes after B. Alone, the paste leaves 6609 with the
             // old name and no 6602.
             directory->CodeList().SendCommand(res::kCmdCut);
             return [this, db, directory] {
                 std::string target = "6609";
                 return Told(directory->PasteCode(db, "6602", target, true));
             };
         },
         {"Update SUBT Set NA='B改' Where KNO='6602'"},
         "Select KNO||NA From SUBT Order By KNO",
         "6609管理费用;",
         StaleRecordText(LoadedCopy::State::Changed, "“6602”")},
        {"报入数据管理 删除当月数据：B重新报入了该单位的数据",
         false,
         {"Insert Into CKDW(KNO,Na) Values('010','总部')",
          "Insert Into PM(T,CER,RN,KNO,KNO0,KNO1,DW,F,MY,NU,MK,TT,JC) Values"
          "('20060228','',1,'6602','','','010',1,10,0,'4','02','1')"},
         [this, db]() -> Act {
             auto dialog = std::make_shared<CCkReportInDlg>(db);
             dialog->show();
             dialog->control<QComboBox>(res::kReportedInMonth)->setCurrentIndex(1);  // 02 月
             // Called here directly, so that the list stands on month 02, the TT of the seeded
             // row, before unit 010 is looked for in it.
             dialog->OnMonthChange();
             dialog->List().ClearSelection();
             EXPECT_EQ(dialog->List().SelectItems({"010"}), 1);
             return [this, dialog] {
                 prompt.queueAnswer(platform::Answer::Yes);
                 dialog->List().SendCommand(res::kCmdDeleteMonthData);
                 // This command also speaks when it succeeds, so its closing text is turned into
                 // the "" that the table expects for done. B changes only the amount, from 10 to
                 // 25, and leaves unit, month and row in place: the refusal must come from the
                 // contents, not from a missing row.
                 return prompt.lastText() == "数据删除完毕！" ? std::string() : prompt.lastText();
             };
         },
         {"Update PM Set MY=25 Where JC='1'"},
         "Select DW||'/'||TT||'/'||MY From PM Where JC='1'",
         "",
         "单位“010”的报入数据已被其他操作员修改，不能删除！"},
    };
    for (const Race& race : races) {
        for (const bool bFirst : {false, true}) {
            SCOPED_TRACE(std::string(race.name) + (bFirst ? " / B acts first" : " / A alone"));
            // Both files are emptied before each run, since the run before left its rows there.
            // Operators up to 102 stay, and 103, which the rights race adds, goes together with
            // its rights.
            for (const char* sql :
                 {"Delete From SUBT", "Delete From PRG", "Delete From PM", "Delete From CKDW",
                  "Delete From OPR Where OPNO>'102'", "Delete From PWR Where OPNO>'102'"})
                Run(db, sql);
            Run(inv, "Delete From CH");
            CDaoDatabase* file = race.inInventoryFile ? inv : db;
            for (const char* sql : race.seed)
                Run(file, sql);
            prompt.clear();
            // Opened after the seed and before B, which is the whole point of the order here. The
            // command also holds A's window until the end of this run.
            const Act act = race.open();
            if (bFirst) {
                // B has a connection of his own to the same file, and it is closed at the end of
                // this block, before A presses his command.
                platform::Database b(file->name());
                for (const char* sql : race.b)
                    b.execute(sql, platform::dbFailOnError);
            }
            const std::string held = Joined(file, race.read);
            // Cleared again, because opening the window may have left texts, and DeleteInDirectory
            // counts them from zero.
            prompt.clear();
            const std::string told = act();
            EXPECT_EQ(told, bFirst ? race.told : "");
            // After B, the rows are compared with those read between B's act and A's, so a refusal
            // that still wrote part of its work fails here too.
            EXPECT_EQ(Joined(file, race.read), bFirst ? held : race.aloneStores);
        }
    }
}

}  // namespace
