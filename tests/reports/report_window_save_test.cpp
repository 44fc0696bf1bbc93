// A report window's 保存 of a file that took code changes: the stamp of its new content is committed
// before the file goes in place, so a full year file refuses the save with the file untouched, and a
// save killed after that commit is finished at the next log-on. Files beside it that a save killed
// before its commit left go at the log-on; one a running save still holds stays.
#include <gtest/gtest.h>
#include <sys/file.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "admin/backup_restore.h"
#include "common/page_limit.h"
#include "common/query_rows.h"
#include "common/temp_folder.h"
#include "core/code_places.h"
#include "core/kw_mdb_bak.h"
#include "fixtures/account_rename.h"
#include "fixtures/program_test.h"
#include "fixtures/report_frame.h"
#include "fixtures/top_accounts.h"
#include "platform/file_descriptor.h"
#include "reports/bb_data_type.h"
#include "reports/kwbb_child_frm.h"
#include "reports/kwbb_doc.h"
#include "reports/kwbb_doc_commands.h"
#include "reports/report_file_code_refs.h"
#include "reports/report_file_record_check.h"
#include "reports/sized_sheet.h"

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

struct Killed {};

constexpr const char* kReport = "wd/w.KVZ";

// Logged on with 管理费用 6602 and 财务费用 6603 and a report naming both; the year file backed up,
// then 6603 → 6620 and 6602 → 6603, which the report took. Its window is open with a row inserted
// above the formulas: 管理费用's now stands in A2 and reads yjm(6603,12).
struct WindowSaveRecord : test::ProgramTest {
    CDaoDatabase* db = nullptr;
    test::TempFolder media{"bak"};
    CKwbbDoc* doc = nullptr;

    void SetUp() override {
        StartProgram();
        ASSERT_TRUE(set->logOn("101"));
        db = &set->db();
        test::AddTopAccounts(*db, {{"6602", "管理费用"}, {"6603", "财务费用"}});
        CKwbbData sheet = test::SizedSheet(2, 2);
        sheet.aCells[0] = "管理费用\x01yjm(6602,12)";
        sheet.aCells[2] = "财务费用\x01yjm(6603,12)";
        fs::create_directories(Path("wd"));
        ASSERT_TRUE(sheet.SaveFile(Path(kReport)));
        ASSERT_TRUE(CKwMDBBak(db).WriteFile(media.file("year.bak")));
        ASSERT_TRUE(Rename("6603", "6620"));
        ASSERT_TRUE(Rename("6602", "6603"));
        auto* reports = dynamic_cast<CBbDataType*>(app.FindDataTypeByIndex(CBbDataType::kModule));
        ASSERT_NE(reports, nullptr);
        doc = reports->OpenReportDocument(Path(kReport), 0, -1, "", false);
        ASSERT_NE(doc, nullptr);
        const CKwbbData before = doc->m_dataMain;
        doc->InsertRows(0, 1);
        doc->PushStructureUndo(before, {0, 0, 0, 1});
        ASSERT_EQ(doc->GetLayerText(0, 1, 1), "yjm(6603,12)");
    }
    void TearDown() override { report_files::SetFault({}); }

    std::string Path(const std::string& relative) const { return set->folder() + "/" + relative; }
    bool Rename(const char* from, const char* to) {
        prompt.queueAnswer(platform::Answer::Yes);
        return test::RenameAccountInItsEdit(db, from, to);
    }
    std::string Bytes() const {
        std::ifstream in(Path(kReport), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The names in the report's folder.
    Strings Folder() const {
        Strings names;
        for (const auto& entry : fs::directory_iterator(Path("wd")))
            names.push_back(entry.path().filename().string());
        std::ranges::sort(names);
        return names;
    }
    Strings Column(const std::string& sql) { return test::ColumnValues(*db, sql); }
    // The record of the files, whole.
    Strings Record() {
        return Column(
            "Select sMark||'|'||sNode||'|'||sYear From bbCodeMark Union All "
            "Select sHead From bbCodeHead Union All Select sId From bbCodeNode");
    }
    bool Save() { return test::ReportFrameOf(doc)->DocCommands().DoFileSave(); }
    // The window goes as a killed program's would: nothing asked, nothing saved.
    void Kill() {
        if (doc->IsModified()) prompt.queueAnswer(platform::Answer::No);  // 存盘吗？ 否
        CKwbbChildFrm* frame = test::ReportFrameOf(doc);
        frame->close();
        delete frame;
        doc = nullptr;
    }
    void KillAt(report_files::FaultPoint at) {
        report_files::SetFault([this, at](report_files::FaultPoint point, const std::string& name) {
            if (point == at && name == Path(kReport)) throw Killed{};
        });
        EXPECT_THROW(Save(), Killed);
        report_files::SetFault({});
        Kill();
    }
    // The backup restored and the log-on's completion: what the user was told, and the report's
    // formulas then (管理费用's row, 财务费用's row).
    std::string RestoreAndLogOn() {
        prompt.clear();
        EXPECT_TRUE(RestoreYearFile(app, media.file("year.bak")));
        code_refs::CompletePendingChanges(db);
        std::string told;
        for (const auto& message : prompt.messages())
            told += message.text + "\n";
        return told;
    }
    void ExpectRestored(const std::string& told) {
        CKwbbData restored;
        ASSERT_TRUE(restored.LoadFile(Path(kReport)));
        EXPECT_EQ(restored.aCells.at(2), "管理费用\x01yjm(6602,12)");
        EXPECT_EQ(restored.aCells.at(4), "财务费用\x01yjm(6603,12)");
        EXPECT_EQ(told.find("没有改写"), std::string::npos) << told;
        EXPECT_TRUE(test::FilesBehindHead(db).empty());
    }
};

// Killed after the rename, before the second commit: the file holds the window's content and its
// record waits with the save. The log-on carries it; the restore finds both formulas where the
// window moved them.
TEST_F(WindowSaveRecord, AKillAfterTheRenameIsSettledAtLogOnAndTheRestoreReadsRight) {
    KillAt(report_files::FaultPoint::replaced);
    CKwbbData saved;
    ASSERT_TRUE(saved.LoadFile(Path(kReport)));
    EXPECT_EQ(saved.aCells.at(2), "管理费用\x01yjm(6603,12)");
    EXPECT_EQ(Folder(), Strings{"w.KVZ"});
    EXPECT_FALSE(Column("Select sPath From bbCodeMove").empty());

    code_refs::CompletePendingChanges(db);  // as the log-on does
    EXPECT_TRUE(Column("Select sPath From bbCodeMove").empty());
    ExpectRestored(RestoreAndLogOn());
}

// The year file is full when the save records itself: nothing goes in place, the user is told the
// save was undone with the file named, the record stays as it was, and the window keeps its changes.
// With room again the same save goes through, and the restore still reads right.
TEST_F(WindowSaveRecord, AFullYearFileRefusesTheSaveAndLeavesTheFileAndItsRecord) {
    const std::string bytes = Bytes();
    const Strings record = Record();
    // The program's own connection, the window's, meets the full disk. Rows much shorter than the
    // save's, going before its rows in the table and in its index: no page keeps room for one of the
    // save's.
    CDaoDatabase& year = *app.GetYearDatabase();
    test::FillToPageLimit(year, [&](int n) {
        const std::string name = "a/" + std::to_string(100000 + n);
        platform::Statement add(year, "Insert Into bbCodeMove(sPath,sBeside,sMark) Values(?,'','')");
        add.bind(1, std::string_view(name));
        add.step();
    });
    prompt.clear();
    EXPECT_FALSE(Save());
    const std::string told = prompt.lastText();
    EXPECT_TRUE(told.starts_with("本次修改未能保存，已撤销：磁盘已满")) << told;
    EXPECT_TRUE(told.ends_with("\n文件：" + Path(kReport))) << told;
    EXPECT_EQ(Bytes(), bytes);
    EXPECT_EQ(Folder(), Strings{"w.KVZ"});
    EXPECT_EQ(Record(), record);
    EXPECT_TRUE(Column("Select sBeside From bbCodeMove Where sPath Like '%w.KVZ'").empty());
    EXPECT_TRUE(doc->IsModified());

    test::LiftPageLimit(year);
    year.execute("Delete From bbCodeMove", platform::dbFailOnError);
    ASSERT_TRUE(Save()) << prompt.lastText();
    EXPECT_NE(Bytes(), bytes);
    Kill();
    ExpectRestored(RestoreAndLogOn());
}

// Killed before the save's first commit, its file beside made: the log-on removes that file and keeps
// the record as it was. Killed just before the rename, the save committed: the log-on puts the file
// beside in place, whole. A file beside another program's save still holds (locked) stays with that
// save's record until the save lets it go.
TEST_F(WindowSaveRecord, AFileBesideAKilledSaveLeftGoesAtLogOnAndAHeldOneStays) {
    const std::string bytes = Bytes();
    const Strings record = Record();
    KillAt(report_files::FaultPoint::pending);
    EXPECT_EQ(Bytes(), bytes);
    Strings left = Folder();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_TRUE(left[1].starts_with("w.KVZ.~kw.")) << left[1];
    code_refs::CompletePendingChanges(db);  // as the log-on does
    EXPECT_EQ(Folder(), Strings{"w.KVZ"});
    EXPECT_EQ(Bytes(), bytes);
    EXPECT_EQ(Record(), record);
}

TEST_F(WindowSaveRecord, ASaveKilledAfterItsCommitIsFinishedAtLogOnAndAHeldOneWaits) {
    const std::string bytes = Bytes();
    KillAt(report_files::FaultPoint::marked);
    EXPECT_EQ(Bytes(), bytes);
    const Strings left = Folder();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_TRUE(left[1].starts_with("w.KVZ.~kw.")) << left[1];
    code_refs::CompletePendingChanges(db);  // as the log-on does
    EXPECT_EQ(Folder(), Strings{"w.KVZ"});
    CKwbbData saved;
    ASSERT_TRUE(saved.LoadFile(Path(kReport)));
    EXPECT_EQ(saved.aCells.at(2), "管理费用\x01yjm(6603,12)");
    EXPECT_TRUE(Column("Select sPath From bbCodeMove").empty());

    const std::string held = Path("wd/w.KVZ.~kw.Held01");
    { std::ofstream(held) << "being written"; }
    platform::FileDescriptor lock(::open(held.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(lock.get(), LOCK_EX | LOCK_NB), 0);
    platform::Statement running(*db, "Insert Into bbCodeMove(sPath,sBeside,sMark) Values(?,?,'')");
    running.bind(1, Path(kReport)).bind(2, std::string_view(held));
    running.step();
    const std::string finished = Bytes();
    code_refs::CompletePendingChanges(db);
    EXPECT_EQ(Folder(), (Strings{"w.KVZ", "w.KVZ.~kw.Held01"}));
    EXPECT_EQ(Column("Select sBeside From bbCodeMove"), Strings{held});
    EXPECT_EQ(Bytes(), finished);
    lock.reset();
    ::unlink(held.c_str());  // the running save removed it
    code_refs::CompletePendingChanges(db);
    EXPECT_TRUE(Column("Select sBeside From bbCodeMove").empty());
}

}  // namespace
