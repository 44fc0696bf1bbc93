// A report window of another copy of the program holds R1.KVZ while this copy renames an account its
// formulas name: the window's save is refused as a report of the year file is, and keeps its edits,
// rather than writing the old code back. A rename still recorded for the file when the window saves
// is applied to what the window saved.
#include <gtest/gtest.h>

#include "core/code_places.h"
#include "fixtures/program_test.h"
#include "ledger/account_edit.h"
#include "ledger/account_subject.h"
#include "reports/kwbb_doc.h"
#include "reports/kwbb_doc_commands.h"
#include "reports/report_file_code_refs.h"
#include "reports/sized_sheet.h"

namespace {

struct Killed {};

struct ReportWindowAfterRename : test::ProgramTest {
    CDaoDatabase* db = nullptr;
    std::string report;
    // The other copy's window: not one of this program's windows, so the rename goes ahead.
    CKwbbDoc doc;
    CKwbbDocCommands commands{doc};

    void SetUp() override {
        StartProgram();
        ASSERT_TRUE(set->logOn("101"));
        db = &set->db();
        db->execute(
            "Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) "
            "Values('6602','销售费用',1,'0','0','','0',1,0,'','','')",
            platform::dbFailOnError);
        report = set->folder() + "/R1.KVZ";
        CKwbbData sheet = test::SizedSheet(2, 2);
        sheet.aCells[1] = "销售费用\x01yjm(6602,12)";
        ASSERT_TRUE(sheet.SaveFile(report));
        ASSERT_TRUE(doc.OpenReportData(report));
        doc.SetLayerText(0, 1, "备注", 0);
        ++doc.m_nChangeCount[0];
    }
    void TearDown() override { report_files::SetFault({}); }

    // 会计科目 → 修改: 6602 becomes 6610, the question answered 是.
    bool Rename() {
        prompt.queueAnswer(platform::Answer::Yes);
        CZwSubtEdit edit(CZwSubt::ledgerMode, db);
        CZwSubtEditInput input;
        input.sLevel = "6610";
        input.sName = "销售费用";
        std::string code;
        bool focus = false;
        return edit.SaveChanged("6602", input, code, focus);
    }
    CKwbbData Stored() const {
        CKwbbData sheet;
        EXPECT_TRUE(sheet.LoadFile(report));
        return sheet;
    }
};

TEST_F(ReportWindowAfterRename, TheWindowsSaveIsRefusedAndTheFileKeepsTheNewCode) {
    ASSERT_TRUE(Rename()) << prompt.lastText();
    ASSERT_EQ(CellLayer(Stored().aCells[1], 1), "yjm(6610,12)");
    prompt.clear();
    EXPECT_FALSE(commands.DoFileSave());
    EXPECT_EQ(prompt.lastText(),
              "报表文件“" + report + "”已被其他操作员修改，不能存盘！\n请记下所作的修改，重新打开后再改。");
    EXPECT_EQ(CellLayer(Stored().aCells[1], 1), "yjm(6610,12)");
    EXPECT_EQ(CellLayer(Stored().aCells[2], 0), "");
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetLayerText(0, 1, 0), "备注");
}

// The rename is cut off after the year file's commit, the file not yet rewritten: the window's save
// goes in, and the completion at the next log-on carries the window's content to the new code.
TEST_F(ReportWindowAfterRename, ARenameStillRecordedIsAppliedToWhatTheWindowSaved) {
    report_files::SetFault([](report_files::FaultPoint point, const std::string&) {
        if (point == report_files::FaultPoint::pending) throw Killed{};
    });
    EXPECT_THROW(Rename(), Killed);
    report_files::SetFault({});
    ASSERT_EQ(CellLayer(Stored().aCells[1], 1), "yjm(6602,12)");
    EXPECT_TRUE(commands.DoFileSave()) << prompt.lastText();
    code_refs::CompletePendingChanges(db);
    const CKwbbData stored = Stored();
    EXPECT_EQ(CellLayer(stored.aCells[1], 1), "yjm(6610,12)");
    EXPECT_EQ(CellLayer(stored.aCells[2], 0), "备注");
}

}  // namespace
