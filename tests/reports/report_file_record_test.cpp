// Report files follow the year by the code state they were written in: a restore brings every file the
// program wrote (wherever it lies, whatever its name) back to the restored codes, names what it cannot
// tell, and the program removes or makes only files of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "admin/backup_restore.h"
#include "common/query_rows.h"
#include "common/temp_folder.h"
#include "core/code_places.h"
#include "core/kw_mdb_bak.h"
#include "fixtures/account_rename.h"
#include "fixtures/program_test.h"
#include "fixtures/report_frame.h"
#include "fixtures/top_accounts.h"
#include "platform/kept_file.h"
#include "reports/bb_data_type.h"
#include "reports/kwbb_child_frm.h"
#include "reports/kwbb_doc.h"
#include "reports/kwbb_doc_commands.h"
#include "reports/kwbb_file_beside.h"
#include "reports/report_file_code_refs.h"
#include "reports/report_file_tree.h"
#include "reports/sized_sheet.h"

namespace {

namespace fs = std::filesystem;
using code_refs::CodeChange;
using code_refs::CodeKind;
using code_refs::Match;
using Strings = std::vector<std::string>;

struct Killed {};

constexpr const char* kReport = "r/m.KVZ";

// Logged on with 销售费用 6601, 管理费用 6602 and 财务费用 6603, and a report whose column A names them in
// rows 1 to 3 (the label before each formula says which account it means); the year file backed up.
struct ReportFileRecord : test::ProgramTest {
    CDaoDatabase* db = nullptr;
    test::TempFolder media{"bak"};

    void SetUp() override {
        StartProgram();
        ASSERT_TRUE(set->logOn("101"));
        db = &set->db();
        test::AddTopAccounts(*db, {{"6601", "销售费用"}, {"6602", "管理费用"}, {"6603", "财务费用"}});
        CKwbbData sheet = test::SizedSheet(3, 2);
        sheet.aCells[0] = "管理费用\x01yjm(6602,12)";
        sheet.aCells[2] = "财务费用\x01yjm(6603,12)";
        sheet.aCells[4] = "销售费用\x01yjm(6601,12)";
        fs::create_directories(Path("r"));
        ASSERT_TRUE(sheet.SaveFile(Path(kReport)));
        code_refs::CompletePendingChanges(db);  // as the log-on does
        ASSERT_TRUE(CKwMDBBak(db).WriteFile(media.file("b0.bak")));
    }
    void TearDown() override { report_files::SetFault({}); }

    void Sql(const std::string& sql) { db->execute(sql, platform::dbFailOnError); }
    std::string Path(const std::string& relative) const { return set->folder() + "/" + relative; }
    bool Rename(const char* from, const char* to) {
        prompt.queueAnswer(platform::Answer::Yes);
        return test::RenameAccountInItsEdit(db, from, to);
    }
    // 6603 → 6620, then 6602 → 6603: 管理费用 is 6603 now, which was 财务费用 in the backup.
    void Rotate() {
        ASSERT_TRUE(Rename("6603", "6620"));
        ASSERT_TRUE(Rename("6602", "6603"));
    }
    // The backup restored and the log-on's completion: what the user was told.
    std::string Restore(const std::string& copy = "b0.bak") {
        prompt.clear();
        EXPECT_TRUE(RestoreYearFile(app, media.file(copy)));
        code_refs::CompletePendingChanges(db);
        std::string told;
        for (const auto& message : prompt.messages())
            told += message.text + "\n";
        return told + prompt.lastList();
    }
    // The fetch formulas of column A, top down.
    Strings Formulas(const std::string& name) const {
        CKwbbData sheet;
        EXPECT_TRUE(sheet.LoadFile(Path(name))) << name;
        Strings formulas;
        for (int row = 0; row < sheet.nRowNum; ++row)
            formulas.push_back(CellLayer(sheet.aCells.at(static_cast<std::size_t>(row * sheet.nColNum)), 1));
        return formulas;
    }
    CKwbbDoc* Open(const std::string& name) {
        auto* reports = dynamic_cast<CBbDataType*>(app.FindDataTypeByIndex(CBbDataType::kModule));
        return reports ? reports->OpenReportDocument(Path(name), 0, -1, "", false) : nullptr;
    }
    static bool SaveAndClose(CKwbbDoc* doc) {
        CKwbbChildFrm* frame = test::ReportFrameOf(doc);
        const bool saved = frame->DocCommands().DoFileSave();
        frame->close();
        delete frame;
        return saved;
    }
    Strings Folder(const std::string& relative) const {
        Strings names;
        for (const auto& entry : fs::directory_iterator(Path(relative)))
            names.push_back(entry.path().filename().string());
        std::ranges::sort(names);
        return names;
    }
};

const Strings kBackupCodes{"yjm(6602,12)", "yjm(6603,12)", "yjm(6601,12)"};

// A copy of the report, or the report renamed, after a rotation: the restore knows the content wherever
// it lies and brings it back to the backup's codes.
TEST_F(ReportFileRecord, ACopyOrARenamedFileIsBroughtBackWhereverItLies) {
    for (const bool copy : {true, false}) {
        SCOPED_TRACE(copy ? "copy" : "rename");
        Rotate();
        ASSERT_EQ(Formulas(kReport), (Strings{"yjm(6603,12)", "yjm(6620,12)", "yjm(6601,12)"}));
        if (copy)
            fs::copy_file(Path(kReport), Path("r/m3.KVZ"));
        else
            fs::rename(Path(kReport), Path("r/m3.KVZ"));
        const std::string told = Restore();
        EXPECT_EQ(Formulas("r/m3.KVZ"), kBackupCodes);
        EXPECT_NE(told.find("下列报表文件已按恢复的数据改回当时的代码：\n"), std::string::npos) << told;
        EXPECT_NE(told.find("报表文件“r/m3.KVZ”\n"), std::string::npos) << told;
        EXPECT_EQ(told.find("没有改写"), std::string::npos) << told;
        if (copy) {
            EXPECT_EQ(Formulas(kReport), kBackupCodes);
        }
        fs::remove(Path(kReport));
        fs::rename(Path("r/m3.KVZ"), Path(kReport));
    }
}

// Another program writes the report anew after a rotation, then a window changes a formula and saves:
// the restore brings every formula, the one typed too, back to the backup's codes, naming none.
TEST_F(ReportFileRecord, AFileAnotherProgramWroteAndAWindowSavedFollowsTheRestore) {
    Rotate();
    CKwbbData sheet;
    ASSERT_TRUE(sheet.LoadFile(Path(kReport)));
    sheet.aCells[4] = "销售费用\x01yjm(6601,12)+0";
    ASSERT_TRUE(sheet.SaveFile(Path(kReport)));
    CKwbbDoc* doc = Open(kReport);
    ASSERT_NE(doc, nullptr);
    doc->SetLayerText(0, 0, "yjm(6603,12)*2", 1);  // 管理费用 at today's codes
    doc->CountChange(true, 1, 0);
    ASSERT_TRUE(SaveAndClose(doc)) << prompt.lastText();
    const std::string told = Restore();
    EXPECT_EQ(Formulas(kReport), (Strings{"yjm(6602,12)*2", "yjm(6603,12)", "yjm(6601,12)+0"}));
    EXPECT_EQ(told.find("没有改写"), std::string::npos) << told;
}

// A file the program never wrote (copied in after a rotation) is not rewritten by a restore: each
// formula naming a code the restore changes is named with what that code names in the restored year.
TEST_F(ReportFileRecord, AFileFromElsewhereIsNamedNotRewritten) {
    Rotate();
    CKwbbData sheet;
    ASSERT_TRUE(sheet.LoadFile(Path(kReport)));
    sheet.aCells[1] = "外来";  // other bytes: content the record does not know
    ASSERT_TRUE(sheet.SaveFile(Path("r/x.KVZ")));
    const std::string told = Restore();
    EXPECT_EQ(Formulas("r/x.KVZ"), (Strings{"yjm(6603,12)", "yjm(6620,12)", "yjm(6601,12)"}));
    EXPECT_NE(told.find("报表文件“r/x.KVZ” A1的取数公式“yjm(6603,12)”：科目“6603”现为财务费用\n"),
              std::string::npos)
        << told;
    EXPECT_NE(told.find("报表文件“r/x.KVZ” A2的取数公式“yjm(6620,12)”：科目“6620”不存在\n"),
              std::string::npos)
        << told;
    EXPECT_EQ(told.find("r/x.KVZ” A3"), std::string::npos) << told;
}

// 6601 → 6610, then 6603 merged into 6602: the restore puts 6601 back and names both formulas on
// 6602, which it cannot tell apart; the file is listed as brought back too.
TEST_F(ReportFileRecord, AMergeUndoneIsNamedAndTheRestPutBackInOneList) {
    ASSERT_TRUE(Rename("6601", "6610"));
    prompt.queueAnswer(platform::Answer::Yes);
    ASSERT_TRUE(code_refs::ChangeWithTexts(db, {CodeKind::account, "6603", "6602", Match::subtree}, [&] {
        Sql("Delete From Subt Where KNO='6603'");
        return true;
    }));
    ASSERT_EQ(Formulas(kReport), (Strings{"yjm(6602,12)", "yjm(6602,12)", "yjm(6610,12)"}));
    const std::string told = Restore();
    EXPECT_EQ(Formulas(kReport), (Strings{"yjm(6602,12)", "yjm(6602,12)", "yjm(6601,12)"}));
    EXPECT_NE(told.find("下列报表文件已按恢复的数据改回当时的代码：\n报表文件“r/m.KVZ”\n"), std::string::npos)
        << told;
    for (const char* cell : {"A1", "A2"})
        EXPECT_NE(told.find("报表文件“r/m.KVZ” " + std::string(cell) +
                            "的取数公式“yjm(6602,12)”：科目“6602”现为管理费用\n"),
                  std::string::npos)
            << told;
}

// 6603 merged into 6602 while the file is out of the folder during the restore of a copy from before
// the merge: the restore told nothing of it, so the log-on that finds it back names both formulas the
// undone merge leaves (once), and 6601 stays as it is.
TEST_F(ReportFileRecord, AMergeUndoneWhileTheFileWasOutOfTheFolderIsNamedWhenItComesBack) {
    prompt.queueAnswer(platform::Answer::Yes);
    ASSERT_TRUE(code_refs::ChangeWithTexts(db, {CodeKind::account, "6603", "6602", Match::subtree}, [&] {
        Sql("Delete From Subt Where KNO='6603'");
        return true;
    }));
    const Strings merged{"yjm(6602,12)", "yjm(6602,12)", "yjm(6601,12)"};
    ASSERT_EQ(Formulas(kReport), merged);
    const test::TempFolder outside{"own"};
    fs::rename(Path(kReport), outside.file("m.KVZ"));
    ASSERT_TRUE(RestoreYearFile(app, media.file("b0.bak")));
    fs::rename(outside.file("m.KVZ"), Path(kReport));
    for (int round = 0; round < 2; ++round) {
        prompt.clear();
        code_refs::CompletePendingChanges(db);  // as the log-on does
        std::string told;
        for (const auto& message : prompt.messages())
            told += message.text + "\n";
        for (const char* cell : {"A1", "A2"})
            EXPECT_EQ(told.find("报表文件“r/m.KVZ” " + std::string(cell) +
                                "的取数公式“yjm(6602,12)”：科目“6602”现为管理费用\n") != std::string::npos,
                      round == 0)
                << round << told;
        EXPECT_EQ(told.find("A3"), std::string::npos) << told;
        EXPECT_EQ(Formulas(kReport), merged);
    }
}

// 6601 and 6603 swapped, then 6603 merged into 6602, every formula on 6602: the restore can tell none
// of them and leaves the file as it stands. What the user then types in its window is in the codes he
// sees: 6603, 财务费用 again, stays there at the next log-on (not taken back across the swap to 6601).
TEST_F(ReportFileRecord, AFormulaTypedInAFileAnUndoneMergeLeftIsInTheCodesSeen) {
    prompt.queueAnswer(platform::Answer::Yes);
    ASSERT_TRUE(code_refs::ChangeWithTexts(db,
                                           {{CodeKind::account, "6601", "6603", Match::subtree},
                                            {CodeKind::account, "6603", "6601", Match::subtree}},
                                           "科目代码", [&] {
                                               Sql("Update Subt Set KNO='#' Where KNO='6601'");
                                               Sql("Update Subt Set KNO='6601' Where KNO='6603'");
                                               Sql("Update Subt Set KNO='6603' Where KNO='#'");
                                               return true;
                                           }));
    prompt.queueAnswer(platform::Answer::Yes);
    ASSERT_TRUE(code_refs::ChangeWithTexts(db, {CodeKind::account, "6603", "6602", Match::subtree}, [&] {
        Sql("Delete From Subt Where KNO='6603'");
        return true;
    }));
    const auto type = [&](const std::string& formula) {
        CKwbbDoc* doc = Open(kReport);
        ASSERT_NE(doc, nullptr);
        doc->SetLayerText(0, 1, formula, 1);
        doc->CountChange(true, 1, 0);
        EXPECT_TRUE(SaveAndClose(doc));
    };
    type("yjm(6602,12)*2");
    ASSERT_EQ(Formulas(kReport), (Strings{"yjm(6602,12)", "yjm(6602,12)*2", "yjm(6602,12)"}));
    const std::string told = Restore();
    ASSERT_EQ(Formulas(kReport), (Strings{"yjm(6602,12)", "yjm(6602,12)*2", "yjm(6602,12)"})) << told;
    type("yjm(6603,12)");
    code_refs::CompletePendingChanges(db);
    EXPECT_EQ(Formulas(kReport), (Strings{"yjm(6602,12)", "yjm(6603,12)", "yjm(6602,12)"}));
}

// Two variables of one name (another program wrote them so): each is brought back.
TEST_F(ReportFileRecord, TwoVariablesOfOneNameAreBothBroughtBack) {
    CKwbbData sheet;
    ASSERT_TRUE(sheet.LoadFile(Path(kReport)));
    sheet.varTable.m_vars.push_back({"#a", "yjm(6603,12)", 4, ""});
    sheet.varTable.m_vars.push_back({"#a", "yjm(6603,1)", 4, ""});
    ASSERT_TRUE(sheet.SaveFile(Path(kReport)));
    code_refs::CompletePendingChanges(db);
    ASSERT_TRUE(CKwMDBBak(db).WriteFile(media.file("b1.bak")));
    ASSERT_TRUE(Rename("6603", "6620"));
    Restore("b1.bak");
    CKwbbData restored;
    ASSERT_TRUE(restored.LoadFile(Path(kReport)));
    ASSERT_EQ(restored.varTable.m_vars.size(), 2u);
    EXPECT_EQ(restored.varTable.m_vars[0].m_strExp, "yjm(6603,12)");
    EXPECT_EQ(restored.varTable.m_vars[1].m_strExp, "yjm(6603,1)");
}

// The user's own files beside a report (a kept copy, a dated one, a pipe, a folder named like a file a
// save leaves) survive a window's save and the log-on; only what a killed save left goes.
TEST_F(ReportFileRecord, OnlyFilesTheProgramLeftBesideAReportAreRemoved) {
    { std::ofstream(Path("r/m.KVZ.backup")) << "kept"; }
    { std::ofstream(Path("r/m.KVZ.201612")) << "kept"; }
    ASSERT_EQ(::mkfifo(Path("r/m.KVZ.Ab12Cd").c_str(), 0644), 0);
    fs::create_directory(Path("r/m.KVZ.~kw.Qx12ab"));
    const Strings mine{"m.KVZ", "m.KVZ.201612", "m.KVZ.Ab12Cd", "m.KVZ.backup", "m.KVZ.~kw.Qx12ab"};
    CKwbbDoc* doc = Open(kReport);
    ASSERT_NE(doc, nullptr);
    doc->SetLayerText(1, 0, "管理费用 本年", 0);
    doc->CountChange(true, 0, 0);
    report_files::SetFault([&](report_files::FaultPoint point, const std::string&) {
        if (point == report_files::FaultPoint::pending) throw Killed{};
    });
    EXPECT_THROW(test::ReportFrameOf(doc)->DocCommands().DoFileSave(), Killed);
    report_files::SetFault({});
    EXPECT_EQ(Folder("r").size(), mine.size() + 1);  // the killed save's file beside
    ASSERT_TRUE(SaveAndClose(doc)) << prompt.lastText();
    code_refs::CompletePendingChanges(db);  // as the log-on does
    EXPECT_EQ(Folder("r"), mine);
}

// A save's record naming a file outside the account set's folder is forgotten: nothing there is
// touched.
TEST_F(ReportFileRecord, ARecordedPathOutsideTheFolderIsForgotten) {
    const test::TempFolder outside{"outside"};
    { std::ofstream(outside.file("x.KVZ")) << "theirs"; }
    { std::ofstream(outside.file("x.KVZ.~kw.Ab12Cd")) << "also theirs"; }
    platform::Statement move(*db, "Insert Into bbCodeMove(sPath,sBeside,sMark) Values(?,?,'')");
    move.bind(1, outside.file("x.KVZ")).bind(2, outside.file("x.KVZ.~kw.Ab12Cd"));
    move.step();
    code_refs::CompletePendingChanges(db);
    EXPECT_EQ(GetSqlLong(db, "Select Count(*) From bbCodeMove"), 0);
    std::ifstream in(outside.file("x.KVZ"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "theirs");
    EXPECT_TRUE(fs::exists(outside.file("x.KVZ.~kw.Ab12Cd")));
}

// A save's record naming a database that another program put under a report's name, or a file that is
// no report (an inventory file): the log-on never renames the file beside over it (an engine may hold
// it), and removes what the save left.
TEST_F(ReportFileRecord, ARecordedMoveOverAFileNoReportLeavesIt) {
    const std::pair<const char*, std::string> kHeld[] = {
        {"held.KVZ", std::string("SQLite format 3\0", 16) + "pages"},
        {"stock.DAT", "inventory records"},
    };
    for (const auto& [name, content] : kHeld) {
        const std::string held = Path(name);
        { std::ofstream(held, std::ios::binary) << content; }
        std::string beside;
        const int fd = platform::MakeFileBeside(held, beside);
        ASSERT_GE(fd, 0);
        ::close(fd);
        platform::Statement move(*db, "Insert Into bbCodeMove(sPath,sBeside,sMark) Values(?,?,'')");
        move.bind(1, held).bind(2, beside);
        move.step();
        code_refs::CompletePendingChanges(db);
        EXPECT_EQ(GetSqlLong(db, "Select Count(*) From bbCodeMove"), 0) << name;
        std::ifstream in(held, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), content) << name;
        EXPECT_FALSE(fs::exists(beside)) << name;
    }
}

// A mother saved with a column deleted and its sub-table adjusted, killed between the sub-table's
// rename and the mother's: the log-on puts the mother in place, so both have the same columns.
TEST_F(ReportFileRecord, AMotherAndItsSubTableKilledBetweenTheirRenamesAreWholeAfterLogOn) {
    CKwbbData sub = test::SizedSheet(3, 2);
    sub.aCells[1] = "子表";
    ASSERT_TRUE(sub.SaveFile(Path("r/m.WMX")));
    CKwbbDoc* doc = Open(kReport);
    ASSERT_NE(doc, nullptr);
    const CKwbbData before = doc->m_dataMain;
    doc->DeleteRowsCols(1, 0, 1, 0);
    doc->PushStructureUndo(before, {1, 0, -1, 0});
    report_files::SetFault([&](report_files::FaultPoint point, const std::string& name) {
        if (point == report_files::FaultPoint::replaced && name.ends_with("m.WMX")) throw Killed{};
    });
    EXPECT_THROW(test::ReportFrameOf(doc)->DocCommands().DoFileSave(), Killed);
    report_files::SetFault({});
    prompt.queueAnswer(platform::Answer::No);  // 存盘吗？ 否: the program is gone
    CKwbbChildFrm* frame = test::ReportFrameOf(doc);
    frame->close();
    delete frame;
    code_refs::CompletePendingChanges(db);  // as the log-on does
    CKwbbData mother;
    CKwbbData table;
    ASSERT_TRUE(mother.LoadFile(Path(kReport)));
    ASSERT_TRUE(table.LoadFile(Path("r/m.WMX")));
    EXPECT_EQ(table.nColNum, 1);
    EXPECT_EQ(mother.nColNum, table.nColNum);
    EXPECT_EQ(Folder("r"), (Strings{"m.KVZ", "m.WMX"}));
}

// A report file saved under a new name gets the usual permissions (0666 less the umask).
TEST_F(ReportFileRecord, ANewFileGetsTheUsualPermissions) {
    const mode_t mask = ::umask(022);
    CBbFileBeside beside;
    const bool written = beside.Write(Path("r/new.KVZ"), "bytes") && beside.PutInPlace();
    ::umask(mask);
    ASSERT_TRUE(written);
    struct stat status {};
    ASSERT_EQ(::stat(Path("r/new.KVZ").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644u);
}

// The path between two nodes: up by the changes undone, down by the changes; an undone merge leaves
// its target's tokens (and those below it) to name.
TEST(ReportFileTree, APathGoesUpToTheCommonNodeAndDown) {
    report_files::Record record;
    const auto node = [&](const std::string& id, const std::string& parent, CodeChange change, bool merge) {
        record.nodes[id] = {parent, {change}, {merge}};
    };
    node("a", "", {CodeKind::account, "6603", "6620", Match::subtree}, false);
    node("b", "a", {CodeKind::account, "6602", "6603", Match::subtree}, false);
    node("c", "", {CodeKind::account, "6601", "6602", Match::subtree}, true);
    const auto path = report_files::PathBetween(record, "c", "b");
    ASSERT_TRUE(path);
    ASSERT_EQ(path->size(), 3u);
    struct Case {
        const char* token;
        const char* code;
        bool ambiguous;
    };
    for (const Case& each :
         {Case{"6602", "", true}, Case{"6602-1", "", true}, Case{"6603", "6620", false},
          Case{"6603-1", "6620-1", false}, Case{"6601", "6601", false}, Case{"1001", "1001", false}}) {
        SCOPED_TRACE(each.token);
        const report_files::Followed followed = report_files::Follow(CodeKind::account, each.token, *path);
        EXPECT_EQ(followed.ambiguous, each.ambiguous);
        if (!each.ambiguous) {
            EXPECT_EQ(followed.code, each.code);
        }
    }
    EXPECT_FALSE(report_files::PathBetween(record, "gone", "c"));
}

}  // namespace
