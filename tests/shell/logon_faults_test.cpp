// Log-on faults that must be told as what they are, with the dialog back for a retry: a log that
// cannot be created, the previous year's log held at a re-log-on into another year, a year file held
// when it is named on the command line, and a year file that lacks a table.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "common/file_size_limit.h"
#include "common/other_program.h"
#include "logon_fixture.h"
#include "platform/scripted_prompt.h"
#include "platform/sql_error.h"
#include "platform/sql_read_error.h"

namespace {

using logontest::ScriptedLogOnApp;
using Texts = std::vector<std::string>;
namespace fs = std::filesystem;

std::string Failure(const std::string& reason, const std::string& file) {
    return "未能完成登录：" + reason + "\n文件：" + file;
}

const std::string kIoError =
    "本次修改未能保存，已撤销：读写数据文件时发生输入输出错误（磁盘、网络或文件系统故障）！";

// The first log-on of a year file without a log, on a disk that takes no new file: the failure is
// told naming the log, no empty log is left, the program lives on and the retry logs on.
TEST(LogOnFaults, ALogThatCannotBeCreatedIsToldAndLeftNoTraceAndTheRetryLogsOn) {
    ScriptedLogOnApp app;
    logontest::ScopedHome home(app);
    test::AccountSet set(app, 2006);
    const std::string logFile = logontest::LogFileOf(set, 2006);
    // The year file has had its first log-on; its log is then deleted by the user.
    app.answers.push_back(ScriptedLogOnApp::choose(set.yearFile(), "102"));
    ASSERT_TRUE(app.LogOn(false));
    app.ExitInstance();
    ASSERT_TRUE(fs::remove(logFile));
    app.preselections.clear();
    // Writes beyond the first kilobyte of any file fail: the year file takes none at this log-on.
    std::optional<test::FileSizeLimit> disk(std::in_place, 1024);
    bool logLeftWhileFull = true;
    app.onDialog = [&](int opening) {
        if (opening != 2) return;
        logLeftWhileFull = fs::exists(logFile) || fs::exists(logFile + "-journal");
        disk.reset();
    };
    app.answers.push_back(ScriptedLogOnApp::choose(set.yearFile(), "102"));
    app.answers.push_back(ScriptedLogOnApp::choose(set.yearFile(), "102"));
    platform::ScopedScriptedPrompt prompt;
    ASSERT_TRUE(app.LogOn(false));
    disk.reset();
    EXPECT_EQ(prompt.texts(), Texts{Failure(kIoError, logFile)});
    EXPECT_FALSE(logLeftWhileFull);
    EXPECT_TRUE(app.exitCodes.empty());
    ASSERT_EQ(app.preselections.size(), 2u);
    EXPECT_EQ(app.preselections[1].file, set.yearFile());
    app.ExitInstance();
    EXPECT_EQ(logontest::LogEntries(logFile),
              (Texts{"1 0 操作员：×××(102) 开始工作", "1 1 操作员：×××(102) 结束工作"}));
}

// 系统 → 重新注册 into another year while another program holds the previous year's log: the message
// names that log, and the retry ends the work there once before it starts in the new year's log.
TEST(LogOnFaults, AReLogOnIntoAnotherYearNamesTheHeldPreviousLogAndEndsItOnTheRetry) {
    ScriptedLogOnApp app;
    logontest::ScopedHome home(app);
    test::AccountSet set(app, 2006);
    set.addYear(2007);
    const std::string oldLog = logontest::LogFileOf(set, 2006);
    const std::string newLog = logontest::LogFileOf(set, 2007);
    app.answers.push_back(ScriptedLogOnApp::choose(set.yearFile(), "102"));
    ASSERT_TRUE(app.LogOn(false));

    auto other = std::make_unique<test::OtherProgram>(oldLog);
    ASSERT_EQ(other->run("BEGIN; SELECT COUNT(*) FROM sqlite_master").substr(0, 2), "ok");
    app.onDialog = [&](int opening) {
        if (opening == 3) other.reset();
    };
    app.answers.push_back(ScriptedLogOnApp::choose(set.yearFile(2007), "102"));
    app.answers.push_back(ScriptedLogOnApp::choose(set.yearFile(2007), "102"));
    platform::ScopedScriptedPrompt prompt;
    ASSERT_TRUE(app.LogOn(true));
    EXPECT_EQ(prompt.texts(), Texts{Failure(platform::kDataFileBusy, oldLog)});
    EXPECT_TRUE(app.exitCodes.empty());
    EXPECT_EQ(app.GetDataFile().GetYear(), 2007);
    EXPECT_EQ(logontest::LogEntries(oldLog),
              (Texts{"1 0 操作员：×××(102) 开始工作", "1 1 操作员：×××(102) 结束工作"}));
    EXPECT_EQ(logontest::LogEntries(newLog), Texts{"1 0 操作员：×××(102) 开始工作"});
}

// A year file named on the command line that another program holds for itself: the file is named
// and the open-data-file dialog comes up on it, so the start can go on once the other program is done.
TEST(LogOnFaults, ACommandLineFileHeldExclusivelyIsNamedAndTheDialogOpensOnIt) {
    ScriptedLogOnApp app;
    logontest::ScopedHome home(app);
    test::AccountSet set(app, 2006);
    app.SetCommandLineFile(set.yearFile());
    auto other = std::make_unique<test::OtherProgram>(set.yearFile());
    ASSERT_EQ(other->run("BEGIN EXCLUSIVE").substr(0, 2), "ok");
    app.onDialog = [&](int) { other.reset(); };
    app.answers.push_back(ScriptedLogOnApp::choose(set.yearFile(), "102", 1));
    platform::ScopedScriptedPrompt prompt;
    ASSERT_TRUE(app.LogOn(false));
    EXPECT_EQ(prompt.texts(),
              Texts{std::string(platform::kDataFileUnreadable) + "\n文件：" + set.yearFile()});
    ASSERT_EQ(app.preselections.size(), 1u);
    EXPECT_EQ(app.preselections[0].file, set.yearFile());
    EXPECT_EQ(app.GetDataFile().GetOperatorText(), "×××(102)");
}

// A year file without one of its tables is damaged: said so, not in the engine's words, and the
// dialog comes back to choose another file.
TEST(LogOnFaults, AYearFileMissingATableIsToldAsDamaged) {
    ScriptedLogOnApp app;
    logontest::ScopedHome home(app);
    test::AccountSet set(app, 2006);
    set.db().execute("DROP TABLE SysCsTab", platform::dbFailOnError);
    app.answers.push_back(ScriptedLogOnApp::choose(set.yearFile(), "102"));
    platform::ScopedScriptedPrompt prompt;
    EXPECT_FALSE(app.LogOn(false));
    EXPECT_EQ(prompt.texts(),
              Texts{Failure("年度文件已损坏：缺少数据表“SysCsTab”，请从备份恢复或选择其他年度文件！",
                            set.yearFile())});
    EXPECT_EQ(app.preselections.size(), 2u);
    EXPECT_TRUE(app.exitCodes.empty());
}

}  // namespace
