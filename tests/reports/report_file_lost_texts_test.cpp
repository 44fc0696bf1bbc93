// A report saved in its window after a change of code keeps the change's record: a restore puts back
// the codes of the formulas the window left alone, and names each formula the window changed, with
// the code that now names another account. Sub-table files a save adjusts keep their record too.
#include <gtest/gtest.h>

#include <QApplication>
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
#include "ledger/account_subject.h"
#include "reports/bb_data_type.h"
#include "reports/kwbb_child_frm.h"
#include "reports/kwbb_doc.h"
#include "reports/kwbb_doc_commands.h"
#include "reports/sized_sheet.h"

namespace {

using Strings = std::vector<std::string>;

// Logged on with 管理费用 6602 and 财务费用 6603; reports kept as files in the account set's folder.
struct LostTextsFlow : test::ProgramTest {
    CDaoDatabase* db = nullptr;
    test::TempFolder media{"bak"};

    void SetUp() override {
        StartProgram();
        ASSERT_TRUE(set->logOn("101"));
        db = &set->db();
        db->execute(
            "Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) Values"
            "('6602','管理费用',1,'0','0','','0',1,0,'','',''),"
            "('6603','财务费用',1,'0','0','','0',1,0,'','','')",
            platform::dbFailOnError);
    }
    std::string Path(const std::string& relative) const { return set->folder() + "/" + relative; }
    void Save(const std::string& relative, const CKwbbData& sheet) {
        std::filesystem::create_directories(std::filesystem::path(Path(relative)).parent_path());
        ASSERT_TRUE(sheet.SaveFile(Path(relative)));
    }
    CKwbbData Load(const std::string& relative) {
        CKwbbData sheet;
        EXPECT_TRUE(sheet.LoadFile(Path(relative))) << relative;
        return sheet;
    }
    std::string Bytes(const std::string& relative) const {
        std::ifstream in(Path(relative), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static std::string& Cell(CKwbbData& sheet, int column, int row) {
        return sheet.aCells.at(static_cast<std::size_t>(row * sheet.nColNum + column));
    }
    static std::string Cell(const CKwbbData& sheet, int column, int row) {
        return sheet.aCells.at(static_cast<std::size_t>(row * sheet.nColNum + column));
    }
    // A top-level account renamed in the account edit, the question answered 是.
    bool Rename(const char* from, const char* to) {
        prompt.queueAnswer(platform::Answer::Yes);
        return test::RenameAccountInItsEdit(db, from, to);
    }
    bool Backup() { return CKwMDBBak(db).WriteFile(media.file("year.bak")); }
    // The backup restored, then the log-on's completion; everything the user was told, in order.
    std::string RestoreAndLogOn() {
        prompt.clear();
        EXPECT_TRUE(RestoreYearFile(app, media.file("year.bak")));
        code_refs::CompletePendingChanges(db);
        return Told();
    }
    // Every message shown since the prompt was last cleared.
    std::string Told() const {
        std::string told;
        for (const auto& message : prompt.messages())
            told += message.text + "\n";
        return told;
    }
    Strings Pending() { return test::ColumnValues(*db, "Select sPath From bbCodeFile Where nApplied=0"); }

    // A report window of this program on a file, saved with 保存 as the user saves it.
    struct Window {
        CKwbbDoc* doc = nullptr;
        CKwbbChildFrm* Frame() const { return test::ReportFrameOf(doc); }
        bool SaveAndClose() {
            const bool saved = Frame()->DocCommands().DoFileSave();
            CKwbbChildFrm* frame = Frame();
            frame->close();
            delete frame;
            return saved;
        }
    };
    Window Open(const std::string& relative) {
        auto* reports = dynamic_cast<CBbDataType*>(app.FindDataTypeByIndex(CBbDataType::kModule));
        return {reports ? reports->OpenReportDocument(Path(relative), 0, -1, "", false) : nullptr};
    }
    // `formula` typed as the fetch formula of A2 in a report window on `relative`, and 保存.
    void TypeIntoA2AndSave(const std::string& relative, const std::string& formula) {
        Window window = Open(relative);
        ASSERT_NE(window.doc, nullptr);
        window.doc->SetLayerText(0, 1, formula, 1);
        window.doc->CountChange(true, 1, 0);
        ASSERT_TRUE(window.SaveAndClose()) << prompt.lastText();
    }
};

// Backup; 6603 → 6620 and 6602 → 6603; the report opened, its 管理费用 formula edited and saved; the
// backup restored and logged on: the formula left alone reads 6603 (财务费用) again, the edited one
// keeps 6603, which in the restored year is 财务费用, and is named once with the code it had.
TEST_F(LostTextsFlow, AFormulaEditedInTheWindowIsNamedAndTheOneLeftAlonePutBack) {
    static const std::string kReport = "wd/w.KVZ";
    CKwbbData sheet = test::SizedSheet(2, 2);
    Cell(sheet, 0, 0) = "管理费用\x01yjm(6602,12)";
    Cell(sheet, 0, 1) = "财务费用\x01yjm(6603,12)";
    Save(kReport, sheet);
    ASSERT_TRUE(Backup());
    EXPECT_TRUE(Rename("6603", "6620"));
    EXPECT_TRUE(Rename("6602", "6603"));
    ASSERT_EQ(Cell(Load(kReport), 0, 0), "管理费用\x01yjm(6603,12)");
    Window window = Open(kReport);
    ASSERT_NE(window.doc, nullptr);
    window.doc->SetLayerText(0, 0, "yjm(6603,12)*2", 1);
    window.doc->CountChange(true, 1, 0);
    ASSERT_TRUE(window.SaveAndClose()) << prompt.lastText();

    const std::string told = RestoreAndLogOn();
    CKwbbData restored = Load(kReport);
    EXPECT_EQ(Cell(restored, 0, 0), "管理费用\x01yjm(6603,12)*2");
    EXPECT_EQ(Cell(restored, 0, 1), "财务费用\x01yjm(6603,12)");
    const std::string line = "报表文件“wd/w.KVZ” A1的取数公式“yjm(6603,12)*2”：科目“6603”原为“6602”\n";
    const std::size_t at = told.find(line);
    EXPECT_NE(at, std::string::npos) << told;
    EXPECT_EQ(told.find(line, at + 1), std::string::npos) << told;
    EXPECT_NE(told.find("下列报表文件的公式在代码修改以后又在报表窗口中改过，不能按记录改回"),
              std::string::npos);
    EXPECT_EQ(told.find("记着的代码修改已取消"), std::string::npos) << told;
    EXPECT_TRUE(Pending().empty());
}

// The window changes the only formula the change rewrote: nothing is left to put back, and the
// formula is still named. A second save in between keeps what to name.
TEST_F(LostTextsFlow, TheOnlyFormulaChangedIsNamedThroughASecondSave) {
    static const std::string kReport = "one.KVZ";
    CKwbbData sheet = test::SizedSheet(2, 2);
    Cell(sheet, 0, 0) = "\x01yjm(6602,12)";
    Save(kReport, sheet);
    ASSERT_TRUE(Backup());
    EXPECT_TRUE(Rename("6603", "6620"));
    EXPECT_TRUE(Rename("6602", "6603"));
    Window window = Open(kReport);
    ASSERT_NE(window.doc, nullptr);
    window.doc->SetLayerText(0, 0, "yjm(6603,12)+yjm(6620,1)", 1);
    window.doc->CountChange(true, 1, 0);
    ASSERT_TRUE(window.SaveAndClose()) << prompt.lastText();
    window = Open(kReport);
    ASSERT_NE(window.doc, nullptr);
    window.doc->SetLayerText(1, 1, "说明", 0);
    window.doc->CountChange(true, 0, 0);
    ASSERT_TRUE(window.SaveAndClose()) << prompt.lastText();
    const std::string saved = Bytes(kReport);

    const std::string told = RestoreAndLogOn();
    EXPECT_EQ(Bytes(kReport), saved);
    EXPECT_EQ(told.find("报表文件“one.KVZ”\n"), std::string::npos) << told;
    EXPECT_NE(told.find("报表文件“one.KVZ” A1的取数公式“yjm(6603,12)+yjm(6620,1)”：科目“6603”原为“6602”\n"),
              std::string::npos)
        << told;
    EXPECT_TRUE(Pending().empty());
}

// A mother report whose window inserts a row adjusts its sub-table files; one of them had taken a
// change of code. The restore still puts its code back, in the row the insertion moved it to.
TEST_F(LostTextsFlow, ASubTableFileAdjustedByTheMothersSaveIsPutBackByTheRestore) {
    Save("R.KVZ", test::SizedSheet(2, 2));
    CKwbbData other = test::SizedSheet(2, 2);
    Cell(other, 1, 0) = "说明";
    Save("R/3.WMX", other);
    CKwbbData sub = test::SizedSheet(2, 2);
    Cell(sub, 0, 0) = "yjm(6602,1)";
    Cell(sub, 1, 1) = "yjm(6603,1)";
    Save("R/4.WMX", sub);
    ASSERT_TRUE(Backup());
    EXPECT_TRUE(Rename("6602", "6610"));
    ASSERT_EQ(Cell(Load("R/4.WMX"), 0, 0), "yjm(6610,1)");

    Window window = Open("R.KVZ");
    ASSERT_NE(window.doc, nullptr);
    const CKwbbData before = window.doc->m_dataMain;
    window.doc->InsertRows(0, 1);
    window.doc->PushStructureUndo(before, {0, 0, 0, 1});
    ASSERT_TRUE(window.SaveAndClose()) << prompt.lastText();
    CKwbbData adjusted = Load("R/4.WMX");
    ASSERT_EQ(adjusted.nRowNum, 3);
    ASSERT_EQ(Cell(adjusted, 0, 1), "yjm(6610,1)");

    const std::string told = RestoreAndLogOn();
    CKwbbData restored = Load("R/4.WMX");
    EXPECT_EQ(Cell(restored, 0, 0), "");
    EXPECT_EQ(Cell(restored, 0, 1), "yjm(6602,1)");
    EXPECT_EQ(Cell(restored, 1, 2), "yjm(6603,1)");
    EXPECT_EQ(Cell(Load("R/3.WMX"), 1, 1), "说明");
    EXPECT_EQ(told.find("记着的代码修改已取消"), std::string::npos) << told;
    EXPECT_TRUE(Pending().empty());
}

// A report whose formulas a rotation rewrote (6603 → 6620, 6602 → 6603), a title in A1, 管理费用's
// formula in A2 beside its label, 财务费用's in A3 (its cell ending in an empty layer), saved as C0 before
// the rotation.
struct RotatedReport : LostTextsFlow {
    static constexpr const char* kReport = "wd/r.KVZ";
    void SetUp() override {
        LostTextsFlow::SetUp();
        CKwbbData sheet = test::SizedSheet(4, 2);
        Cell(sheet, 0, 0) = "费用表";
        Cell(sheet, 1, 1) = "管理费用";
        Cell(sheet, 0, 1) = "\x01yjm(6602,12)";
        Cell(sheet, 1, 2) = "财务费用";
        Cell(sheet, 0, 2) = "\x01yjm(6603,12)\x01";
        Cell(sheet, 1, 3) = "合计";
        Save(kReport, sheet);
        ASSERT_TRUE(Backup());
        ASSERT_TRUE(Rename("6603", "6620"));
        ASSERT_TRUE(Rename("6602", "6603"));
        ASSERT_EQ(Cell(Load(kReport), 0, 2), "\x01yjm(6620,12)\x01");
    }
    // F5 writes its figures into the cells whose formulas it calculated.
    static void Calculate(CKwbbDoc& doc) {
        for (int row = 0; row < doc.m_dataMain.nRowNum; ++row)
            if (doc.GetLayerText(0, row, 1).starts_with("yjm"))
                doc.SetLayerText(0, row, std::to_string(100 + row) + ".00", 0);
        doc.CountChange(true, 0, 0);
    }
    // Each row's label and fetch formula.
    Strings Rows() {
        const CKwbbData sheet = Load(kReport);
        Strings rows;
        for (int row = 0; row < sheet.nRowNum; ++row)
            rows.push_back(Cell(sheet, 1, row) + "|" + CellLayer(Cell(sheet, 0, row), 1));
        return rows;
    }
};

// F5 and 保存 rewrite every cell's figure, and the cell ending in an empty layer loses it: the restore
// still puts every formula back, the figures and labels staying as the window left them.
TEST_F(RotatedReport, FiguresCalculatedAndSavedLeaveEveryFormulaToPutBack) {
    Window window = Open(kReport);
    ASSERT_NE(window.doc, nullptr);
    Calculate(*window.doc);
    ASSERT_TRUE(window.SaveAndClose()) << prompt.lastText();

    const std::string told = RestoreAndLogOn();
    EXPECT_EQ(Rows(), (Strings{"|", "管理费用|yjm(6602,12)", "财务费用|yjm(6603,12)", "合计|"}));
    EXPECT_EQ(CellLayer(Cell(Load(kReport), 0, 2), 0), "102.00");
    EXPECT_EQ(told.find("不能按记录改回"), std::string::npos) << told;
    EXPECT_EQ(told.find("记着的代码修改已取消"), std::string::npos) << told;
    EXPECT_TRUE(Pending().empty());
}

// Rows inserted or deleted above the formulas in the window, 管理费用's formula edited, F5 and 保存:
// the restore finds each formula where the window moved it, puts 财务费用's back and names 管理费用's.
struct RowsAbove {
    const char* id;
    CBbStructEdit edit;
    int first;  // the row 管理费用 is in after the edit
};
const RowsAbove kRowsAbove[] = {
    {"Inserted", {0, 0, 0, 2}, 3},
    {"Deleted", {0, 0, 0, -1}, 0},
};

struct RowsAboveFormulas : RotatedReport, ::testing::WithParamInterface<RowsAbove> {};

TEST_P(RowsAboveFormulas, CarryEachFormulaToItsNewPlace) {
    Window window = Open(kReport);
    ASSERT_NE(window.doc, nullptr);
    const CBbStructEdit& edit = GetParam().edit;
    const CKwbbData before = window.doc->m_dataMain;
    if (edit.rows > 0)
        window.doc->InsertRows(edit.row, edit.rows);
    else
        window.doc->DeleteRowsCols(0, edit.row, 0, -edit.rows);
    window.doc->PushStructureUndo(before, edit);
    const int first = GetParam().first;
    ASSERT_EQ(window.doc->GetLayerText(0, first, 1), "yjm(6603,12)");
    window.doc->SetLayerText(0, first, "yjm(6603,12)*2", 1);
    window.doc->CountChange(true, 1, 0);
    Calculate(*window.doc);
    ASSERT_TRUE(window.SaveAndClose()) << prompt.lastText();

    const std::string told = RestoreAndLogOn();
    const Strings rows = Rows();
    ASSERT_GT(rows.size(), static_cast<std::size_t>(first + 1));
    EXPECT_EQ(rows[static_cast<std::size_t>(first)], "管理费用|yjm(6603,12)*2");
    EXPECT_EQ(rows[static_cast<std::size_t>(first + 1)], "财务费用|yjm(6603,12)");
    EXPECT_NE(told.find("报表文件“wd/r.KVZ” A" + std::to_string(first + 1) +
                        "的取数公式“yjm(6603,12)*2”：科目“6603”原为“6602”\n"),
              std::string::npos)
        << told;
}

INSTANTIATE_TEST_SUITE_P(Rows, RowsAboveFormulas, ::testing::ValuesIn(kRowsAbove),
                         [](const auto& info) { return std::string(info.param.id); });

// The older copy restored (the formula the window changed is named), then the later copy: the later
// copy's rotation is not taken again over that formula, which the window wrote on its codes.
TEST_F(RotatedReport, ALaterCopyRestoredAfterAnOlderOneLeavesTheFormulaTheWindowChanged) {
    ASSERT_TRUE(CKwMDBBak(db).WriteFile(media.file("later.bak")));
    ASSERT_NO_FATAL_FAILURE(TypeIntoA2AndSave(kReport, "yjm(6603,12)*2"));
    EXPECT_NE(RestoreAndLogOn().find("A2的取数公式“yjm(6603,12)*2”：科目“6603”原为“6602”"),
              std::string::npos);

    prompt.clear();
    ASSERT_TRUE(RestoreYearFile(app, media.file("later.bak")));
    code_refs::CompletePendingChanges(db);
    EXPECT_EQ(Rows(), (Strings{"|", "管理费用|yjm(6603,12)*2", "财务费用|yjm(6620,12)", "合计|"}));
    EXPECT_TRUE(Pending().empty());
    EXPECT_EQ(prompt.lastText().find("记着的代码修改已取消"), std::string::npos) << prompt.lastText();
}

// Two histories: the copy made after the rotation, C0 restored and the same rotation made again, the
// window changing 管理费用's formula; the first copy restored puts back the second history's steps and
// takes its own again. The formula the put-back could not reach is named once and the rotation taken
// again leaves it: in the restored year 6603 is 管理费用 again.
TEST_F(RotatedReport, AFormulaAPutBackLeavesIsLeftByTheStepsTakenAfterIt) {
    ASSERT_TRUE(CKwMDBBak(db).WriteFile(media.file("other.bak")));
    RestoreAndLogOn();
    ASSERT_EQ(Rows()[2], "财务费用|yjm(6603,12)");
    ASSERT_TRUE(Rename("6603", "6620"));
    ASSERT_TRUE(Rename("6602", "6603"));
    ASSERT_NO_FATAL_FAILURE(TypeIntoA2AndSave(kReport, "yjm(6603,12)*2"));

    prompt.clear();
    ASSERT_TRUE(RestoreYearFile(app, media.file("other.bak")));
    code_refs::CompletePendingChanges(db);
    const std::string told = Told();
    EXPECT_EQ(Rows(), (Strings{"|", "管理费用|yjm(6603,12)*2", "财务费用|yjm(6620,12)", "合计|"}));
    // 6603 names 管理费用 in the restored year too: nothing to retype.
    EXPECT_EQ(told.find("A2的取数公式"), std::string::npos) << told;
    EXPECT_EQ(told.find("仍是现在的代码"), std::string::npos) << told;
    EXPECT_TRUE(Pending().empty());
}

// As above, the second history renaming 6602 → 6610 and the window changing 管理费用's formula on it:
// the formula is named once, with the code 管理费用 has in the restored year (6603, the rotation taken
// again), not the one it had in the history put back (6602, no account there).
TEST_F(RotatedReport, AFormulaLeftIsNamedWithTheCodeItHadInTheRestoredYear) {
    ASSERT_TRUE(CKwMDBBak(db).WriteFile(media.file("other.bak")));
    RestoreAndLogOn();
    ASSERT_TRUE(Rename("6602", "6610"));
    ASSERT_NO_FATAL_FAILURE(TypeIntoA2AndSave(kReport, "yjm(6610,12)*2"));

    prompt.clear();
    ASSERT_TRUE(RestoreYearFile(app, media.file("other.bak")));
    code_refs::CompletePendingChanges(db);
    const std::string told = Told();
    EXPECT_EQ(Rows(), (Strings{"|", "管理费用|yjm(6610,12)*2", "财务费用|yjm(6620,12)", "合计|"}));
    const std::string line = "报表文件“wd/r.KVZ” A2的取数公式“yjm(6610,12)*2”：科目“6610”原为“6603”\n";
    EXPECT_NE(told.find(line), std::string::npos) << told;
    EXPECT_EQ(told.find(line), told.rfind(line)) << told;
    EXPECT_TRUE(Pending().empty());
}

// The older copy restored, 6602 → 6610 in that history, then another program writes the report (its
// title changed): restoring the later copy cannot put the rename back, and so takes the rotation
// after it neither. Nothing is written into the file; each formula is told with the code the restored
// year has for its account, and the file is not said to be put back.
TEST_F(RotatedReport, ARefusedPutBackStopsTheLaterStepsOfItsFile) {
    ASSERT_TRUE(CKwMDBBak(db).WriteFile(media.file("later.bak")));
    RestoreAndLogOn();
    ASSERT_TRUE(Rename("6602", "6610"));
    CKwbbData other = Load(kReport);
    Cell(other, 0, 0) = "另一程序写的表";
    Save(kReport, other);
    const std::string written = Bytes(kReport);

    prompt.clear();
    ASSERT_TRUE(RestoreYearFile(app, media.file("later.bak")));
    code_refs::CompletePendingChanges(db);
    const std::string told = Told();
    EXPECT_EQ(Bytes(kReport), written);
    for (const char* line :
         {"报表文件“wd/r.KVZ” A2的取数公式“yjm(6610,12)”：科目“6610”原为“6603”\n",
          "报表文件“wd/r.KVZ” A3的取数公式“yjm(6603,12)”：科目“6603”原为“6620”\n",
          "报表文件“wd/r.KVZ”：代码改过以后文件又被改动，不能按记录改回，其中仍是现在的代码\n"})
        EXPECT_NE(told.find(line), std::string::npos) << told;
    EXPECT_EQ(told.find("已按恢复的数据改回当时的代码"), std::string::npos) << told;
    EXPECT_TRUE(Pending().empty());
}

// Another program put the report with a row inserted at its top between two changes of code: the
// restore of the copy from before both puts back what the later change wrote, leaves the earlier
// change's formula where the other program moved it, names it, and the file still opens.
TEST_F(LostTextsFlow, AFileRewrittenByAnotherProgramBetweenTwoChangesStillOpens) {
    static const std::string kReport = "o.KVZ";
    CKwbbData sheet = test::SizedSheet(2, 2);
    Cell(sheet, 0, 0) = "\x01yjm(6602,12)";
    Cell(sheet, 0, 1) = "\x01yjm(6603,12)";
    Save(kReport, sheet);
    ASSERT_TRUE(Backup());
    ASSERT_TRUE(Rename("6603", "6620"));
    CKwbbData other = test::SizedSheet(3, 2);
    Cell(other, 1, 0) = "另一程序";
    Cell(other, 0, 1) = "\x01yjm(6602,12)";
    Cell(other, 0, 2) = "\x01yjm(6620,12)";
    Save(kReport, other);
    ASSERT_TRUE(Rename("6602", "6610"));
    ASSERT_EQ(Cell(Load(kReport), 0, 1), "\x01yjm(6610,12)");

    const std::string told = RestoreAndLogOn();
    CKwbbData restored;
    ASSERT_TRUE(restored.LoadFile(Path(kReport))) << told;
    EXPECT_EQ(Cell(restored, 1, 0), "另一程序");
    EXPECT_EQ(Cell(restored, 0, 1), "\x01yjm(6602,12)");
    EXPECT_EQ(Cell(restored, 0, 2), "\x01yjm(6620,12)");
    EXPECT_NE(told.find("报表文件“o.KVZ” A3的取数公式“yjm(6620,12)”：科目“6620”原为“6603”\n"),
              std::string::npos)
        << told;
    EXPECT_EQ(told.find("已按恢复的数据改回当时的代码"), std::string::npos) << told;
    EXPECT_TRUE(Pending().empty());
}

// The year file refuses what the save carries of the file's record, in a statement or at the commit:
// the window's save says so with the file named, the file keeps what it held, and the same window
// saves once the year file takes it again; the restore then puts the formulas back.
struct RecordRefusal {
    const char* id;
    std::vector<const char*> setUp;  // made before the save
    const char* tearDown;
};
const RecordRefusal kRecordRefusals[] = {
    {"InAStatement",
     {"Create Trigger refuse Before Update On bbCodeFile Begin Select Raise(Abort,'磁盘已满'); End"},
     "Drop Trigger refuse"},
    {"AtTheCommit",
     {"Create Table Nowhere(y Integer Primary Key)",
      "Create Table Dangling(x Integer References Nowhere(y) Deferrable Initially Deferred)",
      "Create Trigger refuse After Insert On bbCodeSave Begin Insert Into Dangling Values(1); End"},
     "Drop Trigger refuse"},
};

struct WindowSaveRefused : RotatedReport, ::testing::WithParamInterface<RecordRefusal> {};

TEST_P(WindowSaveRefused, NamesTheFileAndKeepsBothHalves) {
    const std::string path = Path(kReport);
    const std::string held = Bytes(kReport);
    Window window = Open(kReport);
    ASSERT_NE(window.doc, nullptr);
    const CKwbbData before = window.doc->m_dataMain;
    window.doc->InsertRows(0, 1);
    window.doc->PushStructureUndo(before, {0, 0, 0, 1});
    app.GetYearDatabase()->execute("PRAGMA foreign_keys=ON", platform::dbFailOnError);
    for (const char* statement : GetParam().setUp)
        db->execute(statement, platform::dbFailOnError);
    prompt.clear();
    EXPECT_FALSE(window.Frame()->DocCommands().DoFileSave());
    EXPECT_NE(prompt.lastText().find("本次修改未能保存"), std::string::npos) << prompt.lastText();
    EXPECT_NE(prompt.lastText().find("文件：" + path), std::string::npos) << prompt.lastText();
    EXPECT_TRUE(Bytes(kReport) == held);

    db->execute(GetParam().tearDown, platform::dbFailOnError);
    ASSERT_TRUE(window.SaveAndClose()) << prompt.lastText();
    ASSERT_EQ(Load(kReport).nRowNum, 5);
    const std::string told = RestoreAndLogOn();
    EXPECT_EQ(Rows(), (Strings{"|", "|", "管理费用|yjm(6602,12)", "财务费用|yjm(6603,12)", "合计|"})) << told;
}

INSTANTIATE_TEST_SUITE_P(Refusals, WindowSaveRefused, ::testing::ValuesIn(kRecordRefusals),
                         [](const auto& info) { return std::string(info.param.id); });

// A window's save killed before its rename left its temporary beside the file; the next save of the
// file, under the year file's write lock, clears it as a rewrite clears its own.
TEST_F(RotatedReport, AKilledSavesTemporaryIsClearedByTheNextSave) {
    const std::string left = Path(kReport) + ".Ab12cD";
    std::ofstream(left) << "half";
    Window window = Open(kReport);
    ASSERT_NE(window.doc, nullptr);
    window.doc->SetLayerText(1, 3, "总计", 0);
    window.doc->CountChange(true, 0, 0);
    ASSERT_TRUE(window.SaveAndClose()) << prompt.lastText();
    EXPECT_FALSE(std::filesystem::exists(left));
}

}  // namespace
