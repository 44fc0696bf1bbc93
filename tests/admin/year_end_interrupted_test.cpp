// A year end cut off at any commit (a kill, a power loss): the new year file is whole or absent, opens
// as the new year's own, and the year end done again finishes it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "admin/new_year_file.h"
#include "admin/year_end.h"
#include "app/zw_app.h"
#include "core/data_file.h"
#include "core/sys_cs_row.h"
#include "core/year_file_identity.h"
#include "fixtures/account_set.h"
#include "platform/scripted_prompt.h"

namespace {

namespace fs = std::filesystem;

// The accounting program's own application: every module type with its tables and transfer items.
struct ProgramApp : CZwApp {
    ProgramApp() {
        SetProgramNames();
        RegisterModuleTypes();
    }
};

// Every connection the process opens from now on counts its commits; the `killAt`th ends the process
// before it is done.
int killAt = 0;
int commits = 0;

int CountCommit(void*) {
    if (++commits == killAt) ::raise(SIGKILL);
    return 0;
}

int HookCommits(sqlite3* db, char**, const sqlite3_api_routines*) {
    sqlite3_commit_hook(db, CountCommit, nullptr);
    return SQLITE_OK;
}

struct InterruptedYearEnd : ::testing::Test {
    platform::ScopedScriptedPrompt prompt;
    ProgramApp app;
    test::TempFolder folder{"year-end-kills"};
    std::string oldYear, newYear, identity;

    void SetUp() override {
        app.SetLogging(false);
        oldYear = folder.file("2006.yqd");
        newYear = folder.file("2007.yqd");
        ASSERT_EQ(BuildYearFile(app, folder.path() + "/", "2006", {}).error, NewYearFileError::None);
        CDaoDatabase old(oldYear);
        old.execute(
            "Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) "
            "Values('2241','其他应付款',1,'a','0','','0',1,0,'1','','')",
            platform::dbFailOnError);
        identity = YearFileIdentity(old);
    }

    // 建立新年度数据文件 when the year has no file, then 年末转账 of every item; false, with the reason
    // as a failure, when either does not go through.
    bool RunYearEnd() {
        if (!fs::exists(newYear)) {
            const NewYearFileOutcome built = BuildYearFile(app, folder.path() + "/", "2007", {"2006"});
            EXPECT_EQ(built.error, NewYearFileError::None) << built.file << " " << built.reason;
            if (built.error != NewYearFileError::None) return false;
        }
        CDaoDatabase source(oldYear), target(newYear);
        const TransferOutcome outcome =
            TransferItems(app, CollectTransferItems(app), &source, &target, nullptr);
        EXPECT_EQ(TransferReport(outcome), "");
        return TransferReport(outcome).empty();
    }

    // What a log-on finds of the new year: nothing, or a year file of 2007 with an identity of its own
    // and the calendar moved on. Once the year end was done again, nothing a cut-off build left.
    void ExpectWholeOrAbsent(bool doneAgain) {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder.path())) {
            if (doneAgain) {
                EXPECT_FALSE(entry.path().filename().string().starts_with("2007.yqd.")) << entry.path();
            }
        }
        if (!fs::exists(newYear)) return;
        CKwDataFile file;
        ASSERT_TRUE(file.Open(newYear, "101", false, "yqd"));
        CDaoDatabase* db = file.GetDatabase();
        EXPECT_EQ(GetSqlLong(db, "Select PY From SYSTAB"), 2007);
        EXPECT_NE(YearFileIdentity(*db), identity);
        EXPECT_FALSE(YearFileIdentity(*db).empty());
        EXPECT_EQ(CSysCsRow(db).GetText(4, 13), "20071231");
    }
};

TEST_F(InterruptedYearEnd, AKillAtEachCommitLeavesTheNewYearWholeOrAbsentAndTheYearEndIsDoneAgain) {
    int killed = 0;
    for (int at = 1;; ++at) {
        SCOPED_TRACE("killed at commit " + std::to_string(at));
        fs::remove(newYear);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            killAt = at;
            sqlite3_auto_extension(reinterpret_cast<void (*)()>(HookCommits));
            _exit(RunYearEnd() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (!WIFSIGNALED(status)) {
            ASSERT_EQ(WEXITSTATUS(status), 0) << "the year end failed without a kill";
            break;
        }
        ++killed;
        ExpectWholeOrAbsent(false);
        // After a new log-on the year end is simply done again.
        ASSERT_TRUE(RunYearEnd());
        ExpectWholeOrAbsent(true);
        CDaoDatabase done(newYear);
        EXPECT_EQ(GetSqlText(&done, "Select Group_Concat(Trim(KNO)) From Subt Where KNO='2241'"), "2241");
        if (HasFailure()) break;
    }
    EXPECT_GT(killed, 2);
}

// A rollback journal under the new year's name that no build of this program left is never played
// into a new file: the year end is refused naming it, the journal kept, no year file made.
TEST_F(InterruptedYearEnd, AJournalLeftUnderTheNewYearsNameRefusesTheBuild) {
    const std::string journal = newYear + "-journal";
    std::ofstream(journal) << "journal";
    const NewYearFileOutcome built = BuildYearFile(app, folder.path() + "/", "2007", {"2006"});
    EXPECT_EQ(built.error, NewYearFileError::CannotCreate);
    EXPECT_EQ(built.reason, "数据库文件“" + journal + "”已存在！");
    EXPECT_TRUE(fs::exists(journal));
    EXPECT_FALSE(fs::exists(newYear));
}

}  // namespace
