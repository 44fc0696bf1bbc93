// A report saved in its window after a change of code is written in the codes of its year, and so
// follows a restore as a file the change rewrote does: formulas the window typed, moved with rows or
// left alone, figures it calculated and the sub-table files a mother's save adjusts, all come back to
// the restored year's codes, and nothing is named.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "admin/backup_restore.h"
#include "common/temp_folder.h"
#include "core/code_places.h"
#include "core/kw_mdb_bak.h"
#include "fixtures/account_rename.h"
#include "fixtures/program_test.h"
#include "fixtures/report_frame.h"
#include "fixtures/top_accounts.h"
#include "ledger/account_subject.h"
#include "reports/bb_data_type.h"
#include "reports/kwbb_child_frm.h"
#include "reports/kwbb_doc.h"
#include "reports/kwbb_doc_commands.h"
#include "reports/report_file_record_check.h"
#include "reports/sized_sheet.h"

namespace {

using Strings = std::vector<std::string>;

// Logged on with 管理费用 6602 and 财务费用 6603; reports kept as files in the account set's folder.
struct WindowEditsFlow : test::ProgramTest {
    CDaoDatabase* db = nullptr;
    test::TempFolder media{"bak"};

    void SetUp() override {
        StartProgram();
        ASSERT_TRUE(set->logOn("101"));
        db = &set->db();
        test::AddTopAccounts(*db, {{"6602", "管理费用"}, {"6603", "财务费用"}});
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
    Strings Pending() { return test::FilesBehindHead(db); }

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

// A mother report whose window inserts a row adjusts its sub-table files; one of them had taken a
// change of code. The restore still brings its code back, in the row the insertion moved it to.
TEST_F(WindowEditsFlow, ASubTableFileAdjustedByTheMothersSaveFollowsTheRestore) {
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
    EXPECT_EQ(told.find("没有改写"), std::string::npos) << told;
    EXPECT_TRUE(Pending().empty());
}

// A report whose formulas a rotation rewrote (6603 → 6620, 6602 → 6603), a title in A1, 管理费用's
// formula in A2 beside its label, 财务费用's in A3 (its cell ending in an empty layer), saved as C0 before
// the rotation.
struct RotatedReport : WindowEditsFlow {
    static constexpr const char* kReport = "wd/r.KVZ";
    void SetUp() override {
        WindowEditsFlow::SetUp();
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

// 管理费用's formula edited in the window to name 财务费用 too, in the codes after the rotation, which the
// stamp of the window's save records: the restore brings both formulas to the restored year's codes,
// lists the file as brought back and names nothing.
TEST_F(RotatedReport, AFormulaEditedInTheWindowFollowsTheRestoreWithTheRest) {
    ASSERT_NO_FATAL_FAILURE(TypeIntoA2AndSave(kReport, "yjm(6603,12)*2+yjm(6620,1)"));
    const std::string told = RestoreAndLogOn();
    EXPECT_EQ(Rows(),
              (Strings{"|", "管理费用|yjm(6602,12)*2+yjm(6603,1)", "财务费用|yjm(6603,12)", "合计|"}));
    EXPECT_NE(told.find("下列报表文件已按恢复的数据改回当时的代码：\n报表文件“wd/r.KVZ”\n"),
              std::string::npos)
        << told;
    EXPECT_EQ(told.find("没有改写"), std::string::npos) << told;
    EXPECT_TRUE(Pending().empty());
}

// Rows inserted or deleted above the formulas in the window (or none), 管理费用's formula edited, F5 and
// 保存 (the cell ending in an empty layer loses it): the restore brings every formula where the window
// moved it to the restored year's codes, the figures and labels staying as the window left them.
struct RowsAbove {
    const char* id;
    std::optional<CBbStructEdit> edit;
    int first;  // the row 管理费用 is in after the edit
};
const RowsAbove kRowsAbove[] = {
    {"None", std::nullopt, 1},
    {"Inserted", CBbStructEdit{0, 0, 0, 2}, 3},
    {"Deleted", CBbStructEdit{0, 0, 0, -1}, 0},
};

struct RowsAboveFormulas : RotatedReport, ::testing::WithParamInterface<RowsAbove> {};

TEST_P(RowsAboveFormulas, EveryFormulaFollowsTheRestoreWhereTheWindowMovedIt) {
    Window window = Open(kReport);
    ASSERT_NE(window.doc, nullptr);
    if (const auto& edit = GetParam().edit) {
        const CKwbbData before = window.doc->m_dataMain;
        if (edit->rows > 0)
            window.doc->InsertRows(edit->row, edit->rows);
        else
            window.doc->DeleteRowsCols(0, edit->row, 0, -edit->rows);
        window.doc->PushStructureUndo(before, *edit);
    }
    const int first = GetParam().first;
    ASSERT_EQ(window.doc->GetLayerText(0, first, 1), "yjm(6603,12)");
    window.doc->SetLayerText(0, first, "yjm(6603,12)*2", 1);
    window.doc->CountChange(true, 1, 0);
    Calculate(*window.doc);
    ASSERT_TRUE(window.SaveAndClose()) << prompt.lastText();

    const std::string told = RestoreAndLogOn();
    const Strings rows = Rows();
    ASSERT_GT(rows.size(), static_cast<std::size_t>(first + 1));
    EXPECT_EQ(rows[static_cast<std::size_t>(first)], "管理费用|yjm(6602,12)*2");
    EXPECT_EQ(rows[static_cast<std::size_t>(first + 1)], "财务费用|yjm(6603,12)");
    EXPECT_EQ(CellLayer(Cell(Load(kReport), 0, first + 1), 0), std::to_string(100 + first + 1) + ".00");
    EXPECT_EQ(told.find("没有改写"), std::string::npos) << told;
    EXPECT_TRUE(Pending().empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, RowsAboveFormulas, ::testing::ValuesIn(kRowsAbove),
                         [](const auto& info) { return std::string(info.param.id); });

// The older copy restored after a window changed a formula, then the later copy: every formula, the
// one the window changed too, reads the later copy's codes again.
TEST_F(RotatedReport, ALaterCopyRestoredAfterAnOlderOneBringsBackWhatTheWindowWrote) {
    ASSERT_TRUE(CKwMDBBak(db).WriteFile(media.file("later.bak")));
    ASSERT_NO_FATAL_FAILURE(TypeIntoA2AndSave(kReport, "yjm(6603,12)*2"));
    RestoreAndLogOn();
    EXPECT_EQ(Rows(), (Strings{"|", "管理费用|yjm(6602,12)*2", "财务费用|yjm(6603,12)", "合计|"}));

    prompt.clear();
    ASSERT_TRUE(RestoreYearFile(app, media.file("later.bak")));
    code_refs::CompletePendingChanges(db);
    EXPECT_EQ(Rows(), (Strings{"|", "管理费用|yjm(6603,12)*2", "财务费用|yjm(6620,12)", "合计|"}));
    EXPECT_TRUE(Pending().empty());
    EXPECT_EQ(Told().find("没有改写"), std::string::npos) << Told();
}

}  // namespace
