// Unit data files: written from one year file, loaded into another as the unit's reported-in rows,
// managed (deleted, taken in from the unit's own account set) in dialog 965, and the three commands
// reached through the set-up menu of the running program.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "common/file_size_limit.h"
#include "common/query_rows.h"
#include "core/code_moves.h"
#include "core/root_app.h"
#include "core/store_refusal.h"
#include "fixtures/program_test.h"
#include "ledger/ledger_code_places.h"
#include "other_program_ck_codes.h"
#include "platform/sql_error.h"
#include "projects/ck_dw.h"
#include "projects/ck_dw_dlg.h"
#include "projects/ck_report_in_dlg.h"
#include "projects/ck_setup_menu.h"
#include "projects/ck_unit_data.h"
#include "projects/ck_unit_data_dlg.h"
#include "projects_fixture.h"
#include "res/command_ids.h"
#include "res/project_ids.h"
#include "ui/dialog_fixture.h"

namespace {

using Strings = std::vector<std::string>;

using test::JoinedRows;

void Exec(CDaoDatabase& db, const std::string& sql) {
    db.execute(sql, platform::dbFailOnError);
}

// A PM row: month, voucher ("" opening), unit, direction, amount, state, JC; subject 6601, project 101.
void Pm(CDaoDatabase& db, const std::string& tt, const std::string& cer, const std::string& dw, int f,
        const std::string& my, const std::string& mk = "4", const std::string& jc = "0") {
    // T is always day 10 of the month. A load writes other days (20060331 for month 03), so a row
    // still dated the 10th was not written by it. RN is 1 for every row, and `my` goes into the
    // statement as a bare number.
    Exec(db, "Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,DW,F,MY,NU,MK,TT,OPNO,LY,bz,JC) Values('2006" + tt +
                 "10','" + cer + "',1,'','6601','101','','" + dw + "'," + std::to_string(f) + "," + my +
                 ",0,'" + mk + "','" + tt + "','102','0','0','" + jc + "')");
}

// The width counts two bytes for each of the 20 characters. As a unit's name it leaves no room for
// the month text, so the Mry of loaded rows is the name alone.
const std::string kLongName = "一二三四五六七八九十一二三四五六七八九十";  // 40 bytes, the whole column

// Holds one account set, whose year file `db` reports out, and a temporary folder for the data
// file. Some tests load the file back into the same `db`, others into a second account set. Each
// ReportOut writes to `file`, so a test that changes `file` redirects it.
struct CkUnitDataTest : test::ProjectsTest {
    test::TempFolder files{"ckbb"};
    std::string file = files.file("report.ckbb");

    void SetUp() override {
        ProjectsTest::SetUp();
        // Both rights are in the table before the log-on below; the menu test likewise logs on
        // again after it grants 0141.
        Sql("Insert Into PWR(OPNO,PWR) Values('102','0111'),('102','0141')");
        // The doubled quote stores a name with an apostrophe in it, which has to reach the data
        // file's parameter 2 unchanged.
        Sql("Update SYSTAB Set NA='O''Neil分厂',AN='005'");
        ASSERT_TRUE(set.logOn("102"));
    }
    // The reporting organisation's rows: an opening, two units' movements in 02 (merged in the file),
    // one in 03, a reported-in row of its own and an unreviewed voucher after the report month.
    void ReporterRows() {
        // The amounts are all different and no two single rows add up to another one, so a total
        // found in the file tells which rows went into it.
        Pm(db, "01", "", "001", 1, "100");
        Pm(db, "02", "0001", "001", 1, "30");
        Pm(db, "02", "0002", "002", 1, "20");
        Pm(db, "03", "0001", "001", -1, "40");
        Pm(db, "02", "", "001", 1, "7", "4", "1");
        Pm(db, "04", "0001", "001", 1, "9", "0");
    }
    bool ReportOut(const std::string& month, bool own = true, bool reportedIn = false) {
        // The parameters start empty, take the unit's own code and name from the year file, and
        // then get the month, which is the last one reported and not the only one. `own` and
        // `reportedIn` choose the kinds of rows; by default the rows with JC='1' stay out.
        CkUnitDataParams params = EmptyUnitDataParams();
        FillOwnUnitDataParams(params);
        params[unit_data::kMonth].CsVal = month;
        return ReportOutUnitData(&db, file, params, own, reportedIn);
    }
    // The receiving organisation: the subject, the project and the units 005 and 006.
    static void ReceiverTables(CDaoDatabase& rdb) {
        // OP 'a' with K0 '1' and DW '1' keeps the subject by first project and by unit, which is
        // how the rows of the file use 6601 with project 101.
        Exec(rdb,
             "Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) "
             "Values('6601','费用',1,'a','0','','0',1,0,'1','','1')");
        Exec(rdb, "Insert Into PRG(KNO,Na,UN) Values('101','工程','')");
        Exec(rdb, "Insert Into CKDW(KNO,Na,Path) Values('005','" + kLongName + "',''),('006','门市','')");
    }
};

TEST_F(CkUnitDataTest, AReportedOutFileLoadsIntoAnotherYearFileAndIsDeletedAgainThrough965) {
    ReporterRows();
    ASSERT_TRUE(ReportOut("03"));
    EXPECT_EQ(prompt.lastText(), "已成功地卸出数据！");
    {
        CDaoDatabase out(file);
        // The opening keeps its blank voucher. In 02 the 30 of unit 001 and the 20 of unit 002
        // become one row of 50 under voucher 0000, with the unit blank. The 40 in 03 keeps its
        // direction -1. The reported-in 7 and the 9 of month 04 are left out.
        EXPECT_EQ(JoinedRows(out, "Select RN,TT,CER,F,MY,JC,DW,MK From PM Order By RN"),
                  (Strings{"1|01||1|100.0|1||4", "2|02|0000|1|50.0|1||4", "3|03|0000|-1|40.0|1||4"}));
        EXPECT_EQ(
            JoinedRows(out, "Select CsN||'='||CsVal From SysCsTab Where Cs=9152 And CsN<>4 Order By CsN"),
            (Strings{"0=0", "1=005", "2=O'Neil分厂", "3=03", "5=×××", "6=1", "7=0"}));
        // The query itself succeeds, so the file does have a CKDW table, with no rows in it.
        EXPECT_TRUE(JoinedRows(out, "Select * From CKDW").empty());
    }

    // Another year file receives it: 03 and earlier rows of unit 005 are replaced, 05 and unit 006 stay.
    test::AccountSet receiver(app);
    CDaoDatabase& rdb = receiver.db();
    Exec(rdb, "Insert Into PWR(OPNO,PWR) Values('102','0111')");
    ASSERT_TRUE(receiver.logOn("102"));
    ReceiverTables(rdb);
    // Month 03 lies within the file's period and makes the load ask before it replaces; month 05
    // lies after it and must survive.
    for (const char* tt : {"03", "05"})
        Pm(rdb, tt, "0000", "005", 1, "1", "4", "1");
    Pm(rdb, "03", "0000", "006", 1, "2", "4", "1");
    prompt.clear();
    CkUnitDataParams params;
    prompt.queueAnswer(platform::Answer::Yes);
    ASSERT_TRUE(LoadUnitData(&rdb, file, "005", params));
    EXPECT_EQ(prompt.texts(),
              (Strings{"已有该单位的此时段内的数据。\n\t要覆盖它吗？", "已成功地载入数据！"}));
    // The old 03 row of 1 has given way to -1 and 40. Loaded movements are dated on the last day
    // of their month and the opening on 20060101, while the 05 row still has day 10 and an empty
    // Mry.
    EXPECT_EQ(JoinedRows(rdb, "Select TT,T,CER,F,MY,MK,Mry From PM Where DW='005' And JC='1' Order By TT"),
              (Strings{"01|20060101||1|100.0|4|" + kLongName, "02|20060228|0000|1|50.0|4|" + kLongName,
                       "03|20060331|0000|-1|40.0|4|" + kLongName, "05|20060510|0000|1|1.0|4|"}));

    // 965: month 02 marks unit 005; deleting its month, then its year, leaves unit 006's rows.
    test::TestDialogHost host;
    CCkReportInDlg dialog(&rdb);
    dialog.show();
    auto* month = dialog.control<QComboBox>(res::kReportedInMonth);
    // Index 1 is month 02. The index is set from code, so the test calls the dialog's handler
    // itself.
    month->setCurrentIndex(1);
    dialog.OnMonthChange();
    CCkReportInList& list = dialog.List();
    ASSERT_EQ(list.GetItemCount(), 2);
    // Joining the column of both rows proves that exactly one unit is marked, whichever row it is
    // in: 005 has a row in 02, 006 has one in 03 alone.
    EXPECT_EQ(list.GetItemText(0, 2) + list.GetItemText(1, 2), "√");
    list.ClearSelection();
    list.SelectItems({"005"});
    EXPECT_FALSE(list.IsCommandEnabled(res::kCmdImportUnitData));  // 005 names no account set
    ASSERT_TRUE(list.SendCommand(res::kCmdDeleteMonthData));
    // The question comes just before the closing message, hence the last text but one.
    EXPECT_EQ(prompt.texts().end()[-2], "真的要删除被选择单位02月的报入数据吗？");
    EXPECT_EQ(prompt.lastText(), "数据删除完毕！");
    EXPECT_EQ(list.GetItemText(0, 2), "");
    // Deleting a month takes that month alone: the opening in 01 and the later 03 and 05 stay.
    EXPECT_EQ(JoinedRows(rdb, "Select TT From PM Where DW='005' Order By TT"), (Strings{"01", "03", "05"}));
    ASSERT_TRUE(list.SendCommand(res::kCmdDeleteYearData));
    // Deleting the year also takes month 05, which came from no file, and the opening.
    EXPECT_TRUE(JoinedRows(rdb, "Select TT From PM Where DW='005'").empty());
    EXPECT_EQ(JoinedRows(rdb, "Select TT From PM Where DW='006'"), Strings{"03"});

    // Closing keeps the month; the next opening shows it, and without a month nothing can be deleted.
    dialog.reject();
    // The chosen month is kept in the year file as item 1000 under Cs=9152, next to the unit data
    // parameters, and is looked for here after the dialog has closed.
    EXPECT_EQ(JoinedRows(rdb, "Select CsVal From SysCsTab Where Cs=9152 And CsN=1000"), Strings{"02"});
    CCkReportInDlg again(&rdb);
    again.show();
    EXPECT_EQ(again.control<QComboBox>(res::kReportedInMonth)->currentText(), QStringLiteral("02 月"));
    // Index -1 leaves the combo box without a month; the unit is selected afterwards, so the
    // disabled command is due to the month and not to an empty selection.
    again.control<QComboBox>(res::kReportedInMonth)->setCurrentIndex(-1);
    again.OnMonthChange();
    again.List().SelectItems({"006"});
    EXPECT_FALSE(again.List().IsCommandEnabled(res::kCmdDeleteYearData));
}

TEST_F(CkUnitDataTest, BothBoxesSumOwnAndReportedInRowsAndTheRefusalsWriteNothing) {
    ReporterRows();
    ASSERT_TRUE(ReportOut("02", true, true));
    {
        CDaoDatabase out(file);
        // The reported-in 7 stays apart from the 50 of the same month, because its voucher is
        // blank and theirs is not. Row order is month first, then the blank voucher.
        EXPECT_EQ(JoinedRows(out, "Select TT,CER,MY From PM Order By RN"),
                  (Strings{"01||100.0", "02||7.0", "02|0000|50.0"}));
    }
    // The file of the successful run has to go, or the refusals below could not be seen to write
    // none.
    std::filesystem::remove(file);
    struct Case {
        const char* name;
        const char* month;
        bool own, reportedIn;
        const char* message;
    };
    // The unreviewed voucher of 04 stops the report even with the own rows switched off. Month 01
    // is refused because the one reported-in row is in 02, and an empty month finds no rows at
    // all.
    const Case cases[] = {
        {"an unreviewed own row up to the month", "04", false, true,
         "本月以前还有未复核的会计凭证，不能报出数据！"},
        {"no reported-in row up to the month", "01", false, true, "无此月以前的分项目单位核算数据！"},
        {"no month chosen", "", true, false, "无此月以前的分项目单位核算数据！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ReportOut(c.month, c.own, c.reportedIn));
        EXPECT_EQ(prompt.lastText(), c.message);
        EXPECT_FALSE(std::filesystem::exists(file));
    }
}

// With units of three digits, "05" is too short, "0051" too long and "0a5" has a letter. A refusal
// tells the user where to enter the code; an accepted code brings no message.
TEST_F(CkUnitDataTest, TheOwnUnitCodeMustBeDigitsOfTheUnitCodeLength) {
    const struct {
        const char* code;
        bool accepted;
    } cases[] = {{"", false}, {"05", false}, {"0a5", false}, {"0051", false}, {"005", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Without this the accepted case would still see the message of the case before it.
        prompt.clear();
        Sql(std::string("Update SYSTAB Set AN='") + c.code + "'");
        EXPECT_EQ(CheckOwnUnitCode(), c.accepted);
        EXPECT_EQ(prompt.lastText(), c.accepted ? ""
                                                : "　　请使用“系统／年度文件信息”菜单\n"
                                                  "功能，输入本单位的代码(标识码)，单位\n"
                                                  "码由一般由接受数据的单位给定。");
    }
}

// Here `db` is both the reporter and the receiver. Each refused load must leave PM as it was, and
// the messages show how far it got: opening the file, its parameters, its tables, then the unit.
TEST_F(CkUnitDataTest, WrongFilesAndUnknownUnitsAreRefusedAndChangeNothing) {
    ReceiverTables(db);
    Pm(db, "02", "0000", "005", 1, "1", "4", "1");
    {
        // The stream is a temporary and closes at the end of the statement, so the text is on disk
        // before any load. The two databases below are closed by the end of the block for the same
        // reason.
        std::ofstream(files.file("text.ckbb")) << "not a database";
        CDaoDatabase bare(files.file("bare.ckbb"), CDaoDatabase::OpenMode::Create);
        Exec(bare, "Create Table Other(A Long)");
        CDaoDatabase noPm(files.file("nopm.ckbb"), CDaoDatabase::OpenMode::Create);
        Exec(noPm, "Create Table SysCsTab(Cs Long,CsN Long,CsNa Char(200),CsVal Char(200))");
    }
    // A file whose subject 6601 has a sub-account here: the code check speaks, the load goes on.
    ReporterRows();
    // The file is written while 6601 has no sub-account; the sub-account that makes it fail the
    // code check is inserted further down.
    ASSERT_TRUE(ReportOut("03"));
    struct Case {
        const char* name;
        std::string path;
        const char* unit;
        Strings messages;
    };
    const std::string unknownCodes =
        "待载入数据中下列代码为：\n6601\t\n的会计科目在本账套中未被定义或非最低级！";
    const Case cases[] = {
        {"a missing file", files.file("none.ckbb"), "005", {"打开数据文件失败！"}},
        {"a text file", files.file("text.ckbb"), "005", {"打开数据文件失败！"}},
        {"a database without parameters", files.file("bare.ckbb"), "005", {"不是有效的数据文件！"}},
        {"a database without PM", files.file("nopm.ckbb"), "005", {"无数据库表或数据库表不全！"}},
        {"a unit not in CKDW", file, "009", {unknownCodes, "未录入有效的单位码！"}},
    };
    // From here 6601 is no longer a lowest-level subject, which is what the first message of the
    // last case reports. That message does not end the load: the unknown unit does.
    Sql("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) "
        "Values('6601-01','子目',2,'0','0','','0',1,0,'','','')");
    // Taken after the reporter's rows and the 005 row are in, so it covers own and reported-in
    // rows alike.
    const Strings before = Rows("Select TT,DW,JC,MY From PM Order By TT,DW,JC,MY");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.clear();
        CkUnitDataParams params;
        EXPECT_FALSE(LoadUnitData(&db, c.path, c.unit, params));
        EXPECT_EQ(prompt.texts(), c.messages);
        EXPECT_EQ(Rows("Select TT,DW,JC,MY From PM Order By TT,DW,JC,MY"), before);
    }
}

// A report-out over an earlier file: a full disk leaves the earlier file whole, and says so; a whole
// new file reaches a program that holds the earlier one (its content replaced, never renamed away).
TEST_F(CkUnitDataTest, AReportOutReplacesTheFileOnlyWholeAndInPlace) {
    ReporterRows();
    ASSERT_TRUE(ReportOut("02"));
    const auto bytes = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), {}};
    };
    const std::string earlier = bytes();
    {
        // A cap of 8192 bytes on file size stands in for the full disk. It ends with the block, so
        // the report-out further down can write again.
        const test::FileSizeLimit full(8192);
        EXPECT_FALSE(ReportOut("03"));
    }
    EXPECT_EQ(prompt.messages().back().icon, platform::Icon::Stop);
    EXPECT_EQ(bytes(), earlier);
    Strings names;
    for (const auto& entry : std::filesystem::directory_iterator(files.path()))
        names.push_back(entry.path().filename().string());
    // One name in the folder means that the failed report-out also removed the unfinished file it
    // had written beside this one.
    EXPECT_EQ(names, Strings{"report.ckbb"});

    // Opened on the earlier file and kept open during the next report-out. Had the new file been
    // renamed over it, this connection would go on reading the old content and still answer 02.
    CDaoDatabase holder(file);
    EXPECT_EQ(JoinedRows(holder, "Select Max(TT) From PM"), Strings{"02"});
    ASSERT_TRUE(ReportOut("03"));
    EXPECT_EQ(JoinedRows(holder, "Select Max(TT) From PM"), Strings{"03"});
}

// What a report-out cut off left beside the file (the new file and its journal) goes at the next one;
// a report-out running now keeps its file, and a user's files of other names stay.
TEST_F(CkUnitDataTest, TheNextReportOutClearsWhatACutOffOneLeftBesideTheFile) {
    ReporterRows();
    const auto make = [&](const std::string& name) { std::ofstream(files.file(name)) << "x"; };
    // Two of these are leftovers of report.ckbb: a new file and its journal. The others must stay:
    // one has no .~kw. part, one will be locked below, and one belongs to other.ckbb.
    for (const char* name : {"report.ckbb.~kw.a1B2c3", "report.ckbb.~kw.a1B2c3-journal", "report.ckbb.backup",
                             "report.ckbb.~kw.held00", "other.ckbb.~kw.q1w2e3"})
        make(name);
    // The lock plays a report-out that is still running. flock belongs to the open file
    // description, so it also conflicts with another opening of the file inside this same process,
    // and a read-only descriptor is enough to take it.
    const int held = ::open(files.file("report.ckbb.~kw.held00").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    ASSERT_TRUE(ReportOut("02"));
    ::close(held);
    Strings names;
    for (const auto& entry : std::filesystem::directory_iterator(files.path()))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order.
    std::ranges::sort(names);
    EXPECT_EQ(names, (Strings{"other.ckbb.~kw.q1w2e3", "report.ckbb", "report.ckbb.backup",
                              "report.ckbb.~kw.held00"}));
}

// A folder where the new file cannot be made: told with the reason.
TEST_F(CkUnitDataTest, AReportOutThatCannotMakeItsFileSaysWhy) {
    ReporterRows();
    // ReportOut writes to this member, so the change is all it takes to aim at a folder that does
    // not exist.
    file = files.file("missing/report.ckbb");
    EXPECT_FALSE(ReportOut("02"));
    EXPECT_EQ(prompt.lastText(), "创建数据文件" + file + "失败！\n该文件所在的文件夹不存在！");
}

TEST_F(CkUnitDataTest, ALoadThatFailsWhileWritingKeepsTheRowsItWouldHaveReplaced) {
    ReporterRows();
    ASSERT_TRUE(ReportOut("03"));
    ReceiverTables(db);
    Pm(db, "02", "0000", "005", 1, "1", "4", "1");
    // Refuses each new reported-in row, so the load fails after it has begun to write. The old row
    // of 005 must be inserted before this trigger exists.
    Sql("Create Trigger refuse Before Insert On PM When New.JC='1' Begin Select Raise(Abort,'full'); End");
    CkUnitDataParams params;
    EXPECT_THROW(LoadUnitData(&db, file, "005", params), platform::SqlError);
    // The file covers month 02, so this row was to be replaced. It is still there because removing
    // the old rows and inserting the new ones succeed or fail together.
    EXPECT_EQ(Rows("Select TT,MY From PM Where DW='005'"), Strings{"02|1.0"});
}

TEST_F(CkUnitDataTest, ACodeWiderThanItsColumnIsRefusedBeforeAnyRowIsReplaced) {
    ReporterRows();
    ASSERT_TRUE(ReportOut("03"));
    {
        // Written by another program that knows nothing of the widths.
        CDaoDatabase out(file);
        // SQLite then skips the CHECK constraints on this connection, and the 26 digits go into a
        // column limited to 25.
        Exec(out, "PRAGMA ignore_check_constraints=ON");
        Exec(out, "Update PM Set KNO='" + std::string(26, '6') + "' Where RN=3");
    }
    ReceiverTables(db);
    Pm(db, "02", "0000", "005", 1, "1", "4", "1");
    CkUnitDataParams params;
    // Written as try and catch because the text of the refusal matters as well as its type; a load
    // that returns at all is a failure.
    try {
        LoadUnitData(&db, file, "005", params);
        ADD_FAILURE() << "loaded";
    } catch (const StoreRefusal& refusal) {
        EXPECT_EQ(std::string(refusal.what()), "会计科目代码超过25个字节，不能存盘！");
    }
    // The bad code is in the third row of the file, yet the old row is untouched: the widths are
    // checked before the replacement starts.
    EXPECT_EQ(Rows("Select TT,MY From PM Where DW='005'"), Strings{"02|1.0"});
}

// Dialog 962 loads under the unit the user typed: B's change of the code between the typing and 载入
// (or while the question whether to replace is open) carries the field to the unit's new code, says so and
// loads nothing, and the next 载入 loads on that unit; a unit deleted meanwhile is told, and the user's
// own next step, another unit typed, loads; a change that touches no typed code loads as ever. Typed: 005
// (the long name); B swaps it with 006 (门市).
TEST_F(CkUnitDataTest, TheLoadGoesToTheUnitTheUserTyped) {
    // Runs B's change at the moment a message is shown, before it is answered, which puts the
    // change between the load's question and its writing.
    struct ChangingPrompt : platform::ScriptedPrompt {
        std::function<void()> change;
        platform::Answer show(const platform::Message& message) override {
            // The member is emptied before the call, so the change runs at the first message and
            // not again at later ones.
            if (change) std::exchange(change, nullptr)();
            return ScriptedPrompt::show(message);
        }
    };
    const std::string swapped =
        "单位“005”已被其他操作员改为“007”，窗口中已随之改为新的代码，请核对后再按“载入”。";
    // Unit, month and amount of the reported file: the opening of 100, the merged 50 and the 40.
    // The same figures are expected under whichever unit the load ends on.
    const Strings onTyped{"005/01/100.0", "005/02/50.0", "005/03/40.0"};
    const Strings onRecoded{"007/01/100.0", "007/02/50.0", "007/03/40.0"};
    enum class When { typing, asking };
    const struct Case {
        const char* name;
        std::function<void(CDaoDatabase&)> change;  // B's
        When when;
        Strings told;  // at the first 载入
        const char* field;
        Strings first;          // the reported-in rows of 005, 006 and 007 after the first 载入
        Strings second;         // and after a second one, when the dialog refused the first
        const char* retyped{};  // the unit typed before the second 载入
    } cases[] = {
        {"no change", {}, When::typing, {"已成功地载入数据！"}, "005", onTyped, {}},
        {"another unit recoded",
         [](CDaoDatabase& b) { test::RecodeUnitThrough(b, "006", "008"); },
         When::typing,
         {"已成功地载入数据！"},
         "005",
         onTyped,
         {}},
        {"swapped after typing",
         [](CDaoDatabase& b) {
             // 005 must move away first, or 006 could not take its code. Afterwards 005 is a valid
             // code again but names the other unit, so checking that the code exists would not
             // notice the swap.
             test::RecodeUnitThrough(b, "005", "007");
             test::RecodeUnitThrough(b, "006", "005");
         },
         When::typing,
         {swapped},
         "007",
         {},
         onRecoded},
        {"deleted after typing",
         [](CDaoDatabase& b) {
             std::string refusal;
             ASSERT_TRUE(ChangeCodeWithTexts(&b, code_refs::CodeKind::unit, "005", {},
                                             [&] { return CCkDw::Delete("005", &b, nullptr, &refusal); }));
         },
         When::typing,
         {"单位“005”已被其他操作员删除，请核对后再按“载入”。"},
         "005",
         {},
         {"006/01/100.0", "006/02/50.0", "006/03/40.0"},
         "006"},
        {"swapped while asked to replace",
         [](CDaoDatabase& b) {
             // B's change also moves the old reported-in row, so after the refusal 007 holds the 1
             // in month 03 although nothing was loaded. The second load asks again and replaces it
             // with 40.
             test::RecodeUnitThrough(b, "005", "007");
             test::RecodeUnitThrough(b, "006", "005");
         },
         When::asking,
         {"已有该单位的此时段内的数据。\n\t要覆盖它吗？", swapped},
         "007",
         {"007/03/1.0"},
         onRecoded},
    };
    ReporterRows();
    ASSERT_TRUE(ReportOut("03"));
    test::TestDialogHost host;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same units, subject and project, with no noted code changes.
        // The reported-in row of unit 001 is the reporter's own and stays; the data file is
        // written once and serves all cases.
        Sql("Delete From CKDW Where KNO In ('005','006','007','008')");
        Sql("Delete From PM Where JC='1' And DW<>'001'");
        // The table need not exist before a code has been changed, hence the check.
        if (TableExists(&db, code_moves::kTable)) Sql("Delete From KwCodeMove");
        Sql("Delete From Subt Where KNO='6601'");
        Sql("Delete From PRG");
        ReceiverTables(db);
        if (c.when == When::asking) Pm(db, "03", "0000", "005", 1, "1", "4", "1");
        ChangingPrompt asking;
        // A connection of its own makes the change come from another program as far as `db` can
        // tell.
        CDaoDatabase b(db.name());
        if (c.when == When::asking) asking.change = [&] { c.change(b); };
        // One answer for each load that may ask: in the last case the refused load and the
        // repeated one both put the question.
        asking.queueAnswer(platform::Answer::Yes);
        asking.queueAnswer(platform::Answer::Yes);
        // `asking` lives for one round of the loop, so the earlier prompt has to be put back
        // before the round ends, after the dialog is gone.
        platform::Prompt* previous = platform::installPrompt(&asking);
        const auto reportedIn = [this] {
            return Rows("Select DW||'/'||TT||'/'||MY From PM Where JC='1' And DW<>'001' Order By DW,TT");
        };
        {
            CCkDataFileDlg dialog(CCkDataFileDlg::kLoad, kUnitDataExtension, kUnitDataFilter, "", &db);
            dialog.show();
            dialog.selectFile(QString::fromStdString(file));
            dialog.OnFileNameChange(file);
            auto* code = dialog.control<QLineEdit>(res::kUnitDataCode);
            code->setText(QStringLiteral("005"));
            // The code counts as typed here, and B's change comes after it. Changing first would
            // let the dialog take 005 for the unit that has the code now.
            dialog.OnUnitCodeChange();
            if (c.when == When::typing && c.change) c.change(b);
            dialog.accept();
            EXPECT_EQ(asking.texts(), c.told);
            EXPECT_EQ(code->text().toStdString(), c.field);
            EXPECT_EQ(reportedIn(), c.first);
            // A case with rows loaded at the first try is finished. The asking case needs its own
            // condition, because its `first` holds the old row and is not empty even though the
            // load was refused.
            if (c.first.empty() || c.when == When::asking) {
                asking.clear();
                if (c.retyped) {
                    code->setText(QString::fromUtf8(c.retyped));
                    dialog.OnUnitCodeChange();
                }
                dialog.accept();
                EXPECT_EQ(reportedIn(), c.second) << asking.lastText();
            }
            dialog.reject();
        }
        platform::installPrompt(previous);
    }
}

// The text is the name, the month and 月报表数据, cut to 40 bytes at two for a Chinese character. 19
// characters take 38, so "02" just fits. 18 and an A take 37, with "02" 39, and 月 would need 41,
// so it is dropped whole. A name of 41 bytes loses its last letter and all of the month.
TEST(CkUnitDataSummary, TheSummaryIsCutOnAWholeCharacter) {
    const struct {
        const char* name;
        std::string unit;
        std::string expected;
    } cases[] = {
        {"short", "分厂", "分厂02月报表数据"},
        {"exactly forty bytes", "一二三四五六七八九十一二三四五六七八九",
         "一二三四五六七八九十一二三四五六七八九02"},
        {"a cut inside 月", "一二三四五六七八九十一二三四五六七八A",
         "一二三四五六七八九十一二三四五六七八A02"},
        {"a cut inside the name", kLongName + "A", kLongName},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReportedInSummary(c.unit, "02"), c.expected);
    }
}

TEST_F(CkUnitDataTest, TakingInFromAUnitsAccountSetFollowsBackslashPathsAndReplacesItsRows) {
    const std::string folder = set.folder() + "/branch/zt";
    std::filesystem::create_directories(folder);
    // The unit's account set is searched for a year file of the same name as the one that is open,
    // so the test gives it that name.
    const std::string unitYear = folder + "/" + std::filesystem::path(set.yearFile()).filename().string();
    test::AccountSet::createYearFile(app, unitYear, 2006);
    {
        CDaoDatabase unitDb(unitYear);
        // The unit's own rows carry no unit code; taking them in puts them under 007. The last one
        // is itself reported-in and is taken as well.
        Pm(unitDb, "01", "", "", 1, "60");
        Pm(unitDb, "03", "0001", "", -1, "15");
        Pm(unitDb, "03", "0002", "", 1, "5", "4", "1");
    }
    // Backslashes become slashes, a relative path starts from the folder of this account set, an
    // absolute one stands by itself, and the slash at the end is dropped. An empty path stays
    // empty and does not turn into the set's own folder.
    EXPECT_EQ(UnitAccountSetFolder("branch\\zt\\", set.folder()), folder);
    EXPECT_EQ(UnitAccountSetFolder("/abs\\zt", set.folder()), "/abs/zt");
    EXPECT_EQ(UnitAccountSetFolder("", set.folder()), "");
    Sql("Insert Into CKDW(KNO,Na,Path) Values('007','分店','branch\\zt\\'),('008','远方','nowhere')");

    test::TestDialogHost host;
    CCkReportInDlg dialog(&db);
    dialog.show();
    CCkReportInList& list = dialog.List();
    // The second round finds the rows of the first. Three rows at the end, not six, show that they
    // were replaced.
    for (int round = 0; round < 2; ++round) {
        list.ClearSelection();
        list.SelectItems({"007"});
        ASSERT_TRUE(list.SendCommand(res::kCmdImportUnitData));
    }
    EXPECT_EQ(prompt.lastText(), "数据汇入完毕！");
    EXPECT_EQ(Rows("Select TT,CER,F,MY,T,Mry From PM Where DW='007' And JC='1' Order By TT,F"),
              (Strings{"01||1|60.0|20060101|分店01月报表数据", "03|0000|-1|15.0|20060331|分店03月报表数据",
                       "03|0000|1|5.0|20060331|分店03月报表数据"}));

    // A unit whose account set is missing stops before its rows are touched.
    Pm(db, "02", "0000", "008", 1, "3", "4", "1");
    CCkDw far;
    // Called on the unit itself and not through the list, so that the false result can be checked
    // together with the message and the row of 3 that must remain.
    ASSERT_TRUE(far.Load("008", &db));
    EXPECT_FALSE(far.ImportReportedIn(&db));
    EXPECT_EQ(prompt.lastText(), "文件“" + set.folder() + "/nowhere/" +
                                     std::filesystem::path(set.yearFile()).filename().string() + "”不存在！");
    EXPECT_EQ(Rows("Select MY From PM Where DW='008'"), Strings{"3.0"});
}

// The list of 965 is the unit list: it opens wide enough for its columns, pastes units copied in
// another year file and adds units one after the other.
TEST_F(CkUnitDataTest, TheReportedInListPastesUnitsAndAddsThemInARow) {
    Sql("Insert Into CKDW(KNO,Na,Path) Values('001','总部','')");
    test::AccountSet other(app, 2007);
    Exec(other.db(), "Insert Into CKDW(KNO,Na,Path) Values('001','一部','x'),('004','四部','')");
    test::TestDialogHost host;
    {
        // The source window is closed before the paste, so what was copied has to outlive it.
        CCkDwDlg source(0, "", &other.db());
        source.show();
        source.List().ClearSelection();
        source.List().SelectItems({"001", "004"});
        ASSERT_TRUE(source.List().SendCommand(res::kCmdCopy));
    }
    CCkReportInDlg dialog(&db);
    dialog.show();
    CCkReportInList& list = dialog.List();
    // The sum of the column widths, 590 in all.
    EXPECT_GE(list.width(), 60 + 150 + 80 + 300);
    ASSERT_TRUE(list.SendCommand(res::kCmdPaste));
    // 001 is already taken here, so the pasted 一部 gets the free code 002, while 004 keeps its own.
    EXPECT_EQ(Rows("Select KNO||NA||Path From CKDW Order By KNO"),
              (Strings{"001总部", "002一部", "004四部"}));
    EXPECT_EQ(list.GetItemCount(), 3);
    // The two pasted units are left selected, and 总部 is not.
    EXPECT_EQ(list.GetSelectedCount(), 2);

    // The code offered follows the highest one, 004, and does not fill the gap at 003. OK stores
    // 005 and a new window opens for 006, so its answer is set up from inside the first; rejecting
    // it ends the series without adding a unit.
    test::answerModal<CCkDwEditDlg>([](CCkDwEditDlg& edit) {
        EXPECT_EQ(edit.control<QLineEdit>(res::kUnitEditCode)->text(), QStringLiteral("005"));
        edit.control<QLineEdit>(res::kUnitEditName)->setText(QStringLiteral("五部"));
        edit.OnCommand(res::kIdOk);
        test::answerModal<CCkDwEditDlg>([](CCkDwEditDlg& next) {
            EXPECT_EQ(next.control<QLineEdit>(res::kUnitEditCode)->text(), QStringLiteral("006"));
            next.reject();
        });
    });
    // The command runs the windows modally and returns after the last one closes, which is why the
    // answers are prepared before it.
    ASSERT_TRUE(list.SendCommand(res::kCmdNew));
    EXPECT_EQ(list.GetItemCount(), 4);
    EXPECT_EQ(list.GetItemText(3, 1), "五部");
}

// The running program: 设置 → 分项目、单位核算 holds the three commands; they run for the holders of
// 0141 only, the report-out only with an own unit code, and the load dialog stays open for more files.
TEST(CkUnitDataMenu, TheThreeCommandsRunFromTheSetUpMenu) {
    platform::ScopedScriptedPrompt prompt;
    test::TestDialogHost host;
    test::TempFolder files("ckbbmenu");
    test::ProgramApp app;
    test::AccountSet set(app);
    CDaoDatabase& db = set.db();
    // The operator has no row in PWR yet, so all three commands must be present in the menu and
    // still be refused.
    Exec(db, "Insert Into OPR(OPNO,NA,PSD) Values('103','录入员','')");
    ASSERT_TRUE(set.logOn("103"));

    const MenuItem* group = nullptr;
    for (const MenuItem& item : ProjectLedgerMenu().front().popup)
        if (item.text == "分项目、单位核算") group = &item;
    ASSERT_NE(group, nullptr);
    std::vector<int> ids;
    for (const MenuItem& item : group->popup)
        ids.push_back(item.id);
    const int commands[] = {res::kCmdReportOut, res::kCmdLoadReportedData, res::kCmdReportedDataManagement};
    for (int id : commands) {
        EXPECT_NE(std::ranges::find(ids, id), ids.end()) << id;
        EXPECT_FALSE(app.ExecuteCommand(id)) << id;
    }

    Exec(db, "Insert Into PWR(OPNO,PWR) Values('103','0141')");
    Exec(db, "Update SYSTAB Set NA='分厂'");
    Pm(db, "03", "0001", "001", 1, "25");
    ASSERT_TRUE(set.logOn("103"));
    // True means that the command was run, not that a file was written: the set has no unit code
    // yet, so the user gets the request to enter one. Its first 9 bytes are two wide spaces and 请,
    // at three bytes each in UTF-8.
    EXPECT_TRUE(app.ExecuteCommand(res::kCmdReportOut));
    EXPECT_EQ(prompt.lastText().substr(0, 9), "　　请");

    Exec(db, "Update SYSTAB Set AN='005'");
    const std::string path = files.file("分厂_03.ckbb");
    test::answerModal<CCkDataFileDlg>([&](CCkDataFileDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("报出数据"));
        EXPECT_EQ(dialog.control<QLineEdit>(res::kUnitDataCode)->text(), QStringLiteral("005"));
        // The label must be at least as wide as its text, or the date or the operator would be
        // shown cut off.
        for (const int id : {res::kUnitDataDate, res::kUnitDataOperator}) {
            const auto* field = dialog.control<QLabel>(id);
            EXPECT_GE(field->contentsRect().width(), field->fontMetrics().horizontalAdvance(field->text()))
                << field->text().toStdString();
        }
        // Index 2 is month 03; the handler called next carries it into the parameters.
        dialog.control<QComboBox>(res::kUnitDataMonth)->setCurrentIndex(2);
        dialog.OnMonthCloseUp();
        EXPECT_EQ(dialog.Params()[unit_data::kMonth].CsVal, "03");
        dialog.setDirectory(QString::fromStdString(files.path()));
        dialog.selectFile(QString::fromStdString(path));
        dialog.accept();
    });
    EXPECT_TRUE(app.ExecuteCommand(res::kCmdReportOut));
    EXPECT_EQ(prompt.lastText(), "已成功地卸出数据！");
    ASSERT_TRUE(std::filesystem::exists(path));

    // Loaded back as unit 002 of the same year file.
    Exec(db,
         "Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) "
         "Values('6601','费用',1,'a','0','','0',1,0,'1','','1')");
    Exec(db, "Insert Into PRG(KNO,Na,UN) Values('101','工程','')");
    Exec(db, "Insert Into CKDW(KNO,Na,Path) Values('002','二部','')");
    // Recorded inside the callback, because the dialog is closed by the time the command returns.
    bool stayedOpen = false;
    test::answerModal<CCkDataFileDlg>([&](CCkDataFileDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("载入报入数据"));
        dialog.selectFile(QString::fromStdString(path));
        dialog.OnFileNameChange(path);
        // The month shown is the one the file was reported for; nobody has set it in this dialog.
        EXPECT_EQ(dialog.control<QComboBox>(res::kUnitDataMonth)->currentText(), QStringLiteral("03 月"));
        auto* code = dialog.control<QLineEdit>(res::kUnitDataCode);
        code->setText(QStringLiteral("002"));
        dialog.OnUnitCodeChange();
        EXPECT_EQ(dialog.control<QLineEdit>(res::kUnitDataName)->text(), QStringLiteral("二部"));
        {
            // Another program holds the write lock past the wait: told, nothing loaded, the dialog stays.
            platform::Database other(db.name());
            // The open transaction holds the write lock until the rollback below, which has to
            // come before the second accept.
            other.beginTrans();
            // With no wait the load meets the lock at once; the usual five seconds are restored as
            // soon as it has failed.
            db.setBusyTimeout(0);
            dialog.accept();
            db.setBusyTimeout(5000);
            EXPECT_EQ(prompt.lastText(), std::string(platform::kDataFileBusy) + "\n文件：" + db.name());
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(code->text(), QStringLiteral("002"));
            EXPECT_TRUE(JoinedRows(db, "Select MY From PM Where DW='002'").empty());
            other.rollback();
        }
        // The same dialog, with file and unit unchanged, now loads. It stays visible, so the test
        // has to reject it to let the command return.
        dialog.accept();
        stayedOpen = dialog.isVisible();
        dialog.reject();
    });
    EXPECT_TRUE(app.ExecuteCommand(res::kCmdLoadReportedData));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(prompt.lastText(), "已成功地载入数据！");
    // The row of 25 under unit 001 in the same year file is the source and has JC '0'; the filter
    // picks the loaded copy.
    EXPECT_EQ(JoinedRows(db, "Select TT||' '||MY||' '||Mry From PM Where DW='002' And JC='1'"),
              Strings{"03 25.0 二部03月报表数据"});

    test::answerModalWhenIdle<CCkReportInDlg>([](CCkReportInDlg& dialog) {
        EXPECT_EQ(dialog.List().GetItemCount(), 1);
        dialog.reject();
    });
    EXPECT_TRUE(app.ExecuteCommand(res::kCmdReportedDataManagement));
}

}  // namespace
