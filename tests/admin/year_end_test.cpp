// The year-end transfer: its source file, the items offered and what a failed copy reports.
#include "admin/year_end.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QCoreApplication>

#include "admin/year_end_dlg.h"
#include "common/second_process_lock.h"
#include "core/data_type.h"
#include "core/year_file_identity.h"
#include "fixtures/account_set.h"
#include "fixtures/test_app.h"
#include "platform/scripted_prompt.h"

namespace {

// A module type with the copy groups given; its copy of group 2 fails, and so does the copy of
// `refusedGroup` as another program's lock refuses a write.
class CopyType : public CKwDataType {
  public:
    CopyType(int index, std::vector<int> codes) : codes_(std::move(codes)) { m_nIndex = index; }
    void GetCopyGroups(std::vector<int>& codes, std::vector<std::string>& names,
                       std::vector<std::string>& tables) override {
        for (const int code : codes_) {
            codes.push_back(code);
            names.push_back("组" + std::to_string(code));
            tables.emplace_back("OPR SysCsTab");
        }
    }
    void CopyFromYear(int kind, int group, CDaoDatabase*, CDaoDatabase* target,
                      CStatusText* status) override {
        if (status) status->SetStatusText("正在复制");
        target->execute("INSERT INTO SysCsTab(CS,CSN,CSNA,CSVAL) VALUES(77," +
                            std::to_string(kind * 100 + group) + ",'','x')",
                        platform::dbFailOnError);
        if (group == 2) throw platform::SqlError("no room", {});
        if (group == refusedGroup) throw platform::SqlError("database is locked", "INSERT", SQLITE_BUSY);
    }
    int refusedGroup = -1;

  private:
    std::vector<int> codes_;
};

struct YearEnd : ::testing::Test {
    void SetUp() override { app.SetLogging(false); }
    test::TestApp app;
    CopyType& first = app.add<CopyType>(1, std::vector<int>{1, 2, 105});
    CopyType& second = app.add<CopyType>(2, std::vector<int>{105, 106, 3});
    platform::ScopedScriptedPrompt prompt;
};

TEST_F(YearEnd, TheNewestOfTheLastTenYearsIsTheSource) {
    test::AccountSet set(app, 2007);
    EXPECT_EQ(FindSourceFile(set.folder(), 2007, "yqd"), "");
    set.addYear(1996);
    EXPECT_EQ(FindSourceFile(set.folder(), 2007, "yqd"), "") << "eleven years back";
    set.addYear(2003);
    set.addYear(2005);
    EXPECT_EQ(FindSourceFile(set.folder(), 2007, "yqd"), set.folder() + "/2005.yqd");
}

TEST_F(YearEnd, ASharedGroupIsListedOnceUnderTheFirstModule) {
    std::vector<int> codes;
    for (const TransferItem& item : CollectTransferItems(app))
        codes.push_back(item.code);
    EXPECT_EQ(codes, (std::vector<int>{1001, 1002, 1105, 2106, 2003}));
}

TEST_F(YearEnd, AFailedCopyIsReportedAndLeavesItsTablesAlone) {
    test::AccountSet set(app, 2007);
    set.addYear(2006);
    ASSERT_TRUE(set.logOn());
    CYearEndDlg dialog(&app.GetDataFile());
    dialog.show();
    ASSERT_TRUE(dialog.HasSource());
    ASSERT_EQ(dialog.Items().size(), 5u);
    EXPECT_EQ(dialog.List().GetItemText(0, 0), "组1");

    dialog.List().SelectItem(0);
    dialog.List().SetItemSelected(1, true);
    dialog.Transfer();
    EXPECT_EQ(prompt.lastText(), "下列项目结转失败，其数据未改变：\n组2：no room\n已结转完毕的项目：\n组1");
    CDaoDatabase* db = app.GetYearDatabase();
    EXPECT_EQ(GetSqlLong(db, "SELECT COUNT(*) FROM SysCsTab WHERE CS=77 AND CSN=1"), 1);
    EXPECT_EQ(GetSqlLong(db, "SELECT COUNT(*) FROM SysCsTab WHERE CS=77 AND CSN=2"), 0);
    // A file made before it had its identity gets it with the transferred data.
    EXPECT_FALSE(YearFileIdentity(*db).empty());

    dialog.List().SelectItem(4);
    dialog.Transfer();
    EXPECT_EQ(prompt.lastText(), "结转完毕！");
}

// A failure of the file (here another program's lock) would meet every later item after its own wait:
// the batch stops there and says what was done, what failed by itself and what was not tried.
TEST_F(YearEnd, AFailureOfTheFileStopsTheBatchAndSaysWhatWasDone) {
    test::AccountSet set(app, 2007);
    set.addYear(2006);
    ASSERT_TRUE(set.logOn());
    first.refusedGroup = 5;  // group 105
    CDaoDatabase* db = app.GetYearDatabase();
    const TransferOutcome outcome = TransferItems(app, CollectTransferItems(app), nullptr, db, nullptr);
    EXPECT_EQ(outcome.done, std::vector<std::string>{"组1"});
    EXPECT_EQ(outcome.failed, std::vector<std::string>{"组2：no room"});
    EXPECT_EQ(outcome.notRun, (std::vector<std::string>{"组105", "组106", "组3"}));
    EXPECT_EQ(outcome.stopReason, platform::kDataFileBusy);
    EXPECT_EQ(TransferReport(outcome),
              std::string(platform::kDataFileBusy) +
                  "\n年末转账已停止，下列项目未结转，其数据未改变：\n组105\n组106\n组3"
                  "\n下列项目结转失败，其数据未改变：\n组2：no room"
                  "\n已结转完毕的项目：\n组1");
    EXPECT_EQ(
        GetSqlText(db, "SELECT group_concat(CSN) FROM (SELECT CSN FROM SysCsTab WHERE CS=77 ORDER BY CSN)"),
        "1");
}

// Another program holds the target year file in a write or an exclusive transaction: the first item
// waits once and the transfer stops with the lock sentence; once the program lets go, it goes through.
TEST_F(YearEnd, AnotherProgramsLockStopsTheTransferAtTheFirstItem) {
    test::AccountSet set(app, 2007);
    set.addYear(2006);
    ASSERT_TRUE(set.logOn());
    CYearEndDlg dialog(&app.GetDataFile());
    dialog.show();
    ASSERT_TRUE(dialog.HasSource());
    CDaoDatabase* db = app.GetYearDatabase();
    db->execute("INSERT INTO SysCsTab(CS,CSN,CSNA,CSVAL) VALUES(78,1,'','已有')", platform::dbFailOnError);
    for (const test::LockKind kind : {test::LockKind::Write, test::LockKind::Exclusive}) {
        SCOPED_TRACE(static_cast<int>(kind));
        prompt.clear();
        {
            test::SecondProcessLock lock(db->name(), kind);
            ASSERT_TRUE(lock.held());
            db->setBusyTimeout(100);
            dialog.List().SelectItem(0);
            dialog.List().SetItemSelected(2, true);
            dialog.List().SetItemSelected(4, true);
            dialog.Transfer();
            ASSERT_FALSE(prompt.texts().empty());
            EXPECT_EQ(prompt.texts().front(), std::string(platform::kDataFileBusy) +
                                                  "\n年末转账已停止，下列项目未结转，其数据未改变：\n组1\n组1"
                                                  "05\n组3\n已结转完毕的项目：\n（无）");
        }
        db->setBusyTimeout(5000);
        EXPECT_EQ(GetSqlLong(db, "SELECT COUNT(*) FROM SysCsTab WHERE CS=77"), 0);
        EXPECT_EQ(GetSqlText(db, "SELECT CSVAL FROM SysCsTab WHERE CS=78"), "已有");
    }
    prompt.clear();
    dialog.Transfer();  // the same three items
    EXPECT_EQ(prompt.lastText(), "结转完毕！");
    EXPECT_EQ(GetSqlLong(db, "SELECT COUNT(*) FROM SysCsTab WHERE CS=77"), 3);
}

TEST_F(YearEnd, TablesEmptyLooksAtEveryTable) {
    test::AccountSet set(app, 2007);
    CDaoDatabase& db = set.db();
    db.execute("DELETE FROM SysCsTab", platform::dbFailOnError);
    EXPECT_TRUE(TablesEmpty(&db, "SysCsTab"));
    EXPECT_FALSE(TablesEmpty(&db, "SysCsTab OPR"));
}

}  // namespace
