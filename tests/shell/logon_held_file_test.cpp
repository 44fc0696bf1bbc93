// A log-on that must write while another program holds the file: the year file (a file without its
// data-version stamp, as at every first start after an update) or the account set's log file, held
// reading, writing or exclusively. The user is told, the dialog comes back with the same choice,
// nothing is written half, the other program's rows stay, and the retry after it lets go logs on.
#include <gtest/gtest.h>

#include <memory>

#include "common/other_program.h"
#include "core/op_log.h"
#include "core/sys_cs_row.h"
#include "logon_fixture.h"
#include "platform/scripted_prompt.h"
#include "platform/sql_error.h"
#include "platform/sql_read_error.h"
#include "shell/data_version.h"

namespace {

using logontest::ScriptedLogOnApp;
using Texts = std::vector<std::string>;

enum class Target { YearFile, LogFile };

struct Hold {
    const char* label;
    const char* begin;  // the other program's open transaction
};

const Hold kHolds[] = {
    {"reading", "BEGIN; SELECT COUNT(*) FROM sqlite_master"},
    {"writing", "BEGIN IMMEDIATE"},
    {"exclusive", "BEGIN EXCLUSIVE"},
};

const std::string kBusy = std::string("未能完成登录：") + platform::kDataFileBusy;

// A log file with one run of another program's in it, committed.
void MakeLogWithAnotherRun(const std::string& path) {
    CDaoDatabase log(path, CDaoDatabase::OpenMode::Create);
    CKwOpLog::CreateTables(&log);
    log.execute(
        "INSERT INTO KwLog(nTask,sOp,sT,nTaskID,sNote) VALUES(7,'张三(103)','20061201080000',0,'别人的记录')",
        platform::dbFailOnError);
}

struct HeldCase {
    Target target;
    int hold;             // index into kHolds
    std::string message;  // what the user reads first
    bool namesFile;       // followed by "\n文件：" and the held file
};

const HeldCase kHeldCases[] = {
    {Target::YearFile, 0, kBusy, true},
    {Target::YearFile, 1, kBusy, true},
    {Target::YearFile, 2, platform::kDataFileUnreadable, false},
    {Target::LogFile, 0, kBusy, true},
    {Target::LogFile, 1, kBusy, true},
    {Target::LogFile, 2, std::string("未能完成登录：") + platform::kDataFileUnreadable, true},
};

// Each case waits out the engine's busy time once or twice: the year file's and the log file's run
// as tests of their own.
void LogOnBesideAnotherProgram(Target target) {
    for (const HeldCase& c : kHeldCases) {
        if (c.target != target) continue;
        const Hold& hold = kHolds[c.hold];
        SCOPED_TRACE(std::string(c.target == Target::YearFile ? "year file, " : "log file, ") + hold.label);
        ScriptedLogOnApp app;
        logontest::ScopedHome home(app);
        test::AccountSet set(app, 2006);
        const std::string logFile = logontest::LogFileOf(set, 2006);
        MakeLogWithAnotherRun(logFile);
        // The first start after an update: the file must take this version's stamp.
        set.db().execute("DELETE FROM SysCsTab WHERE Cs=9133", platform::dbFailOnError);
        const long rowsBefore = GetSqlLong(&set.db(), "Select Count(*) From SysCsTab");

        const std::string held = c.target == Target::YearFile ? set.yearFile() : logFile;
        auto other = std::make_unique<test::OtherProgram>(held);
        ASSERT_EQ(other->run(hold.begin).substr(0, 2), "ok");
        // The year file held but readable: while it is held, the stamp is not in it.
        const bool readable = c.target == Target::YearFile && c.hold != 2;
        long rowsWhileHeld = -1;
        app.onDialog = [&](int opening) {
            if (opening != 2) return;
            if (readable) rowsWhileHeld = GetSqlLong(&set.db(), "Select Count(*) From SysCsTab");
            other.reset();
        };
        app.answers.push_back(ScriptedLogOnApp::choose(set.yearFile(), "102"));
        app.answers.push_back(ScriptedLogOnApp::choose(set.yearFile(), "102"));

        platform::ScopedScriptedPrompt prompt;
        ASSERT_TRUE(app.LogOn(false));
        EXPECT_EQ(prompt.texts(), Texts{c.namesFile ? c.message + "\n文件：" + held : c.message});
        ASSERT_EQ(app.preselections.size(), 2u);
        EXPECT_EQ(app.preselections[1].file, set.yearFile());  // the dialog again, on the same choice
        EXPECT_EQ(app.preselections[1].operatorCode, "102");
        EXPECT_TRUE(app.exitCodes.empty());
        if (readable) {
            EXPECT_EQ(rowsWhileHeld, rowsBefore);
        }

        EXPECT_EQ(app.GetDataFile().GetOperatorText(), "×××(102)");
        EXPECT_EQ(ReadDataVersion(app.GetYearDatabase()).version, kDataVersion);
        EXPECT_EQ(GetSqlLong(app.GetYearDatabase(), "Select Count(*) From SysCsTab"), rowsBefore + 2);
        app.ExitInstance();
        // The other program's run is kept, this one's start and end are there once each.
        EXPECT_EQ(logontest::LogEntries(logFile), (Texts{"7 0 别人的记录", "1 0 操作员：×××(102) 开始工作",
                                                         "1 1 操作员：×××(102) 结束工作"}));
    }
}

TEST(LogOnHeldFile, AYearFileHeldByAnotherProgramIsToldAndTheDialogComesBackForARetry) {
    LogOnBesideAnotherProgram(Target::YearFile);
}

TEST(LogOnHeldFile, ALogFileHeldByAnotherProgramIsToldAndTheDialogComesBackForARetry) {
    LogOnBesideAnotherProgram(Target::LogFile);
}

// 系统 → 重新注册 as another operator while another program holds the log or the year file: the program
// goes on, the previous operator's work is ended once, and the new one starts once the file is free.
TEST(LogOnHeldFile, AReLogOnMeetingAHeldFileStaysAliveAndRetries) {
    struct Case {
        const char* label;
        Target target;
        int hold;
        Texts messages;
    };
    const Case cases[] = {
        {"log file being read", Target::LogFile, 0, {kBusy + "\n文件："}},
        {"year file held exclusively", Target::YearFile, 2, {platform::kDataFileUnreadable}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ScriptedLogOnApp app;
        logontest::ScopedHome home(app);
        test::AccountSet set(app, 2006);
        const std::string logFile = logontest::LogFileOf(set, 2006);
        Texts messages = c.messages;
        if (messages.front().ends_with("文件：")) messages.front() += logFile;
        app.answers.push_back(ScriptedLogOnApp::choose(set.yearFile(), "102"));
        ASSERT_TRUE(app.LogOn(false));

        auto other =
            std::make_unique<test::OtherProgram>(c.target == Target::YearFile ? set.yearFile() : logFile);
        ASSERT_EQ(other->run(kHolds[c.hold].begin).substr(0, 2), "ok");
        app.onDialog = [&](int opening) {
            if (opening == 3) other.reset();
        };
        app.answers.push_back(ScriptedLogOnApp::choose(set.yearFile(), "101"));
        app.answers.push_back(ScriptedLogOnApp::choose(set.yearFile(), "101"));
        platform::ScopedScriptedPrompt prompt;
        ASSERT_TRUE(app.LogOn(true));
        EXPECT_EQ(prompt.texts(), messages);
        ASSERT_EQ(app.preselections.size(), 3u);
        EXPECT_EQ(app.preselections[2].operatorCode, "101");
        EXPECT_TRUE(app.exitCodes.empty());
        EXPECT_EQ(app.GetDataFile().GetOperatorText(), "管理员(101)");
        EXPECT_EQ(logontest::LogEntries(logFile),
                  (Texts{"1 0 操作员：×××(102) 开始工作", "1 0 操作员：×××(102) 结束工作",
                         "1 0 操作员：管理员(101) 开始工作"}));
    }
}

// A first start whose log-on cannot write and is then cancelled ends the start in order: no exception
// reaches the caller, nothing is left open.
TEST(LogOnHeldFile, ACancelledFirstLogOnAfterARefusalEndsTheStartQuietly) {
    ScriptedLogOnApp app;
    logontest::ScopedHome home(app);
    test::AccountSet set(app, 2006);
    set.db().execute("DELETE FROM SysCsTab WHERE Cs=9133", platform::dbFailOnError);
    test::OtherProgram other(set.yearFile());
    ASSERT_EQ(other.run(kHolds[1].begin), "ok");
    app.answers.push_back(ScriptedLogOnApp::choose(set.yearFile(), "102"));
    platform::ScopedScriptedPrompt prompt;
    EXPECT_FALSE(app.LogOn(false));
    EXPECT_EQ(prompt.texts(), Texts{kBusy + "\n文件：" + set.yearFile()});
    EXPECT_EQ(app.GetYearDatabase(), nullptr);
    EXPECT_TRUE(app.exitCodes.empty());
    EXPECT_EQ(ReadDataVersion(&set.db()).version, -1);
}

}  // namespace
