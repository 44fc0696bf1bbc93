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

}  // namespace
