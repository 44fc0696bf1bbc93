/*
 * Exercises the operation log kept beside a year file. Each log-on opens the year file, hands the
 * previous operator's text to CKwOpLog::BeginWork, and the tests then read the KwTask and KwLog
 * rows back through the log database that the application holds. The application object, its data
 * file and that log are shared state, so what a call writes depends on the log-ons made before it
 * in the same test. Further tests cover cut notes, a log locked by another program, the order and
 * search of entries, an unreadable log file and logging switched off.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/other_program.h"
#include "common/temp_folder.h"
#include "core/op_log.h"
#include "core_test_app.h"
#include "platform/gbk.h"
#include "platform/scripted_prompt.h"
#include "platform/system_info.h"

namespace fs = std::filesystem;

namespace {

// Module 1 of the tests names its operation 4.
class ClosingModule : public CKwDataType {
  public:
    // The index is part of the code under which an operation is logged: module 1 and operation 4
    // give the 104 that the tests below look for.
    ClosingModule() { m_nIndex = 1; }
    // The two lists run in parallel, so a number and its name must be pushed together.
    void GetOperationNames(std::vector<int>& numbers, std::vector<std::string>& names) override {
        numbers.push_back(4);
        names.push_back("结账");
    }
};

struct OpLogTest : ::testing::Test {
    coretest::CoreApp app;
    test::TempFolder dir;

    // Both year files know the same two operators, so a test can change the operator and the year
    // independently.
    void SetUp() override {
        for (int year : {2006, 2007})
            coretest::MakeYearFile(dir.file(std::to_string(year) + ".yqd"), year,
                                   {{"101", "管理员", {}}, {"102", "会计", {}}});
    }
    // A log-on as the log-on road makes it: the previous operator's text, the file opened, the work begun.
    bool logOn(int year, const std::string& operatorCode) {
        // The text is taken before Open puts the new operator in place. Read afterwards, it would
        // name the new operator, and BeginWork could not tell whose work has ended.
        const std::string previous = app.GetDataFile().GetOperatorText();
        if (!app.GetDataFile().Open(dir.file(std::to_string(year) + ".yqd"), operatorCode, false, "yqd"))
            return false;
        return CKwOpLog::BeginWork(previous);
    }
    // The log lies in the folder of the year file and takes its extension into the name: 2006.yqd
    // is logged in 2006_yqd.slg.
    std::string logName(int year) const { return dir.file(std::to_string(year) + "_yqd.slg"); }
    // Task 1 is the number that the first run gets in a fresh log.
    std::vector<CLogEntry> entries(CDaoDatabase* db, int task = 1) {
        std::vector<CLogEntry> out;
        CKwOpLog::ReadEntries(db, task, out);
        return out;
    }
    // Leaves out the times, which differ from run to run, so that whole lists can be compared.
    static std::vector<std::pair<int, std::string>> codesAndNotes(const std::vector<CLogEntry>& list) {
        std::vector<std::pair<int, std::string>> out;
        for (const auto& e : list)
            out.emplace_back(e.nTaskID, e.sNote);
        return out;
    }
};

}  // namespace

TEST_F(OpLogTest, WorkPeriodsAcrossReLogOns) {
    ASSERT_TRUE(logOn(2006, "101"));
    ASSERT_TRUE(fs::exists(logName(2006)));
    CDaoDatabase* log = app.GetLogDatabase();
    CKwOpLog task;
    // ReadTask returns the number of tasks found, 1 here and 0 for an unknown number. The ASSERT
    // keeps the checks below from reading a task that was not filled.
    ASSERT_EQ(CKwOpLog::ReadTask(log, 1, task), 1);
    // At the start of the work the end time equals the start time.
    EXPECT_EQ(task.sT1, task.sT2);
    EXPECT_EQ(task.sComputer, platform::computerName());
    EXPECT_EQ(task.sUser, platform::userName());
    // Times are digits from the year down to the second, as in 20060102030405. With this fixed
    // width, comparing the texts compares the times.
    EXPECT_EQ(task.sT1.size(), 14u);
    using Entries = std::vector<std::pair<int, std::string>>;
    EXPECT_EQ(codesAndNotes(entries(log)), (Entries{{0, "操作员：管理员(101) 开始工作"}}));
    EXPECT_EQ(entries(log)[0].sOp, "管理员(101)");
    EXPECT_EQ(entries(log)[0].sOpName, "操作员注册");

    ASSERT_TRUE(logOn(2006, "101"));  // the same operator again: nothing is written
    EXPECT_EQ(entries(log).size(), 1u);

    ASSERT_TRUE(logOn(2006, "102"));  // another operator: the end of the one, the start of the other
    ASSERT_TRUE(logOn(2006, "101"));
    std::vector<std::string> operators;
    // Operator 101 worked twice but is listed once.
    EXPECT_EQ(CKwOpLog::ReadOperatorTexts(log, operators), 2);
    const auto all = entries(log);
    // One start from the first log-on, then an end and a start for each of the two changes of
    // operator: 1 + 2 + 2 = 5.
    ASSERT_EQ(all.size(), 5u);
    // A change of operator within one run opens no new task, and both its end and its start carry
    // code 0.
    EXPECT_EQ(GetSqlLong(log, "Select Count(*) From KwLog Where nTask<>1 Or nTaskID<>0"), 0);
    // Operator 101 has two starts by now but one end, as the second period is still running.
    EXPECT_EQ(GetSqlLong(log, "Select Count(*) From KwLog Where sNote='操作员：管理员(101) 结束工作'"), 1);
    EXPECT_EQ(GetSqlLong(log, "Select Count(*) From KwLog Where sNote='操作员：会计(102) 开始工作'"), 1);

    // Another year: the work ends in the old log and goes on under the same identity in the new one.
    ASSERT_TRUE(logOn(2007, "102"));
    EXPECT_EQ(app.GetLogDatabase()->name(), logName(2007));
    CKwOpLog continued;
    ASSERT_EQ(CKwOpLog::ReadTask(app.GetLogDatabase(), 1, continued), 1);
    // The start time and the thread number are carried over, so the rows in both logs can be
    // recognised as one run.
    EXPECT_EQ(continued.sT1, task.sT1);
    EXPECT_EQ(continued.nThreadID, task.nThreadID);
    EXPECT_EQ(codesAndNotes(entries(app.GetLogDatabase())), (Entries{{0, "操作员：会计(102) 开始工作"}}));
    {
        // The application now holds the 2007 log, so the old one is opened by its file name. Code
        // 1 marks the end written on leaving the file; the earlier end of operator 101, caused by
        // a change of operator, has code 0 and is not counted.
        CDaoDatabase old(logName(2006));
        EXPECT_EQ(
            GetSqlLong(&old,
                       "Select Count(*) From KwLog Where nTaskID=1 And sNote='操作员：管理员(101) 结束工作'"),
            1);
    }

    // An empty operator text ends the work without a successor and lets go of the log database.
    CKwOpLog::EndWork("");  // exit
    EXPECT_EQ(app.GetLogDatabase(), nullptr);
    CDaoDatabase ended(logName(2007));
    EXPECT_EQ(GetSqlLong(&ended, "Select Count(*) From KwLog Where nTaskID=1 And sOp='会计(102)'"), 1);
    // The end time may equal the start time, because the whole test can run within one second.
    EXPECT_GE(GetSqlText(&ended, "Select sT2 From KwTask"), task.sT1);
}

// The next number follows the highest one in the log: with tasks 1 and 5 stored it is 6, and the
// gap from 2 to 4 stays unfilled.
TEST_F(OpLogTest, ANewRunTakesTheNextTaskNumberAfterGaps) {
    ASSERT_TRUE(logOn(2006, "101"));
    CKwOpLog::EndWork("");
    {
        CDaoDatabase log(logName(2006));
        // The test stays in one process, so the stored thread number is changed to keep task 1
        // from looking like the current run.
        log.execute("Update KwTask Set nThreadID=1", platform::dbFailOnError);  // an earlier run
        log.execute(
            "Insert Into KwTask(nTask,nThreadID,sT1,sT2,sComputer,sUser) "
            "Values(5,2,'20060101000000','20060101000000','pc','u')",
            platform::dbFailOnError);
    }
    // Drops the task identity held in memory, which would otherwise outlive EndWork.
    app.GetOpLog() = CKwOpLog();  // the next run of the program
    ASSERT_TRUE(logOn(2006, "101"));
    EXPECT_EQ(app.GetOpLog().nTask, 6);
    EXPECT_EQ(entries(app.GetLogDatabase(), 6).size(), 1u);
}

TEST_F(OpLogTest, NotesAreCutOnCharactersAndNamedWhenEmpty) {
    app.RegisterDataType(std::make_unique<ClosingModule>());
    ASSERT_TRUE(logOn(2006, "101"));
    CDaoDatabase* log = app.GetLogDatabase();
    std::string wide;
    for (int i = 0; i < 150; ++i)
        wide += "账";  // 300 bytes
    // Constructing the temporary object writes the entry; the object itself is not needed
    // afterwards.
    CKwOpLog(1, 4, wide);
    // The leading byte shifts the two-byte characters to odd ends: 1 + 2 * 114 = 229 bytes fit and
    // the next character would need 231. So 228 bytes of the wide text are kept, followed by the
    // dots.
    CKwOpLog(104, "a" + wide);  // 230 bytes would end inside a character
    // An empty note is replaced by the name of its operation: 104 is named by the module
    // registered above and 0 by the log itself. For 399 no name is found, and the note stays
    // empty.
    CKwOpLog(104, "");
    CKwOpLog(0, "");
    CKwOpLog(399, "");
    // In the order written.
    KW_Dbset set(0, 0, 1, log);
    set.m_strTextName = {"Expr1000"};
    // ReadEntries sorts entries of one second by code, so the order of writing is taken from rowid
    // instead.
    set.Open("Select sNote From KwLog Order By rowid");
    std::vector<std::string> notes;
    for (; !set.IsEOF(); set.MoveNext())
        notes.push_back(set.m_strValue[0]);
    // The start entry of the log-on comes first, then the five entries written above.
    ASSERT_EQ(notes.size(), 6u);
    EXPECT_EQ(notes[1], platform::gbkLeft(wide, 230) + "...");
    EXPECT_EQ(platform::gbkLength(notes[1]), 233);
    EXPECT_EQ(notes[2], "a" + platform::gbkLeft(wide, 228) + "...");
    EXPECT_EQ(notes[3], "结账");
    EXPECT_EQ(notes[4], "操作员注册");
    EXPECT_EQ(notes[5], "");
    EXPECT_EQ(CKwOpLog::GetOperationName(104), "结账");
}

// Another program writing in the log when a command has done its work: the user learns that the entry
// is missing and from which file; nothing throws, as nothing of the command was undone.
TEST_F(OpLogTest, AnEntryTheHeldLogCannotTakeIsToldAndThrowsNothing) {
    ASSERT_TRUE(logOn(2006, "101"));
    test::OtherProgram other(logName(2006));
    // BEGIN IMMEDIATE takes the write lock of SQLite at once, so the log can't be written until
    // the COMMIT below.
    ASSERT_EQ(other.run("BEGIN IMMEDIATE"), "ok");
    platform::ScopedScriptedPrompt prompt;
    EXPECT_NO_THROW(CKwOpLog(1, 4, "结账"));
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"未能记入操作日志“" + logName(2006) +
                                                       "”：数据文件正被其他程序使用！"});
    ASSERT_EQ(other.run("COMMIT"), "ok");
    CKwOpLog(1, 4, "结账");
    EXPECT_EQ(codesAndNotes(entries(app.GetLogDatabase())).back(), std::make_pair(104, std::string("结账")));
    // The second entry went in without a further message.
    EXPECT_EQ(prompt.texts().size(), 1u);
}

TEST_F(OpLogTest, EntriesOfOneSecondShowTheHigherCodeFirst) {
    ASSERT_TRUE(logOn(2006, "101"));
    CDaoDatabase* log = app.GetLogDatabase();
    // AddEntry writes to KwLog with the given task number and time; no row for task 3 is made in
    // KwTask.
    CKwOpLog::AddEntry(3, "管理员(101)", "20060102030405", 0, "开始", log);
    CKwOpLog::AddEntry(3, "管理员(101)", "20060102030405", 104, "结账", log);
    CKwOpLog::AddEntry(3, "管理员(101)", "20060102030404", 12, "新建", log);
    std::vector<std::string> notes;
    for (const auto& e : entries(log, 3))
        notes.push_back(e.sNote);
    // Times ascend and, within a second, codes descend: 12 at second 04, then 104 and 0 at second
    // 05.
    EXPECT_EQ(notes, (std::vector<std::string>{"新建", "结账", "开始"}));

    CKwOpLog::TaskSet found;
    // An empty condition means no restriction, reported as -1 with an empty optional.
    EXPECT_EQ(CKwOpLog::FindTasks(log, "", found), -1);
    EXPECT_FALSE(found) << "every task";
    // The result counts the matching entries, 104 and 12, while the set holds the one task they
    // share.
    EXPECT_EQ(CKwOpLog::FindTasks(log, "nTaskID=104 Or nTaskID=12", found), 2);
    EXPECT_EQ(found, (CKwOpLog::TaskSet{{3}}));
    EXPECT_EQ(CKwOpLog::FindTasks(log, "nTaskID=999", found), 0);
    EXPECT_EQ(found, CKwOpLog::TaskSet{std::unordered_set<int>{}}) << "no task, not every task";

    std::vector<CKwOpLog> tasks;
    // Only the task of the log-on has a row in KwTask.
    EXPECT_EQ(CKwOpLog::ReadTasks(log, "nTask>0", tasks), 1);
    std::vector<std::string> computers;
    EXPECT_EQ(CKwOpLog::ReadComputers(log, computers), 1);
    CKwOpLog::DeleteTask(log, 3);
    EXPECT_EQ(entries(log, 3).size(), 0u);
    CKwOpLog missing;
    EXPECT_EQ(CKwOpLog::ReadTask(log, 3, missing), 0);
}

TEST_F(OpLogTest, AnUnreadableLogIsSetAsideAndAFreshOneWritten) {
    // The file must be there before the log-on, so that BeginWork meets it when it opens the log.
    std::ofstream(logName(2006)) << "not a log database";
    ASSERT_TRUE(logOn(2006, "101"));
    ASSERT_NE(app.GetLogDatabase(), nullptr);
    EXPECT_EQ(entries(app.GetLogDatabase()).size(), 1u);
    int setAside = 0;
    // The set-aside file is found by its extension, and its first line shows that the old content
    // was kept.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        if (entry.path().extension() == ".bad") {
            ++setAside;
            std::ifstream in(entry.path());
            std::string content;
            std::getline(in, content);
            EXPECT_EQ(content, "not a log database");
        }
    EXPECT_EQ(setAside, 1);
}

TEST_F(OpLogTest, NothingIsWrittenWhileLoggingIsOff) {
    app.SetLogging(false);
    ASSERT_TRUE(logOn(2006, "101"));
    CKwOpLog(12, "新建文档");
    EXPECT_FALSE(fs::exists(logName(2006)));
    EXPECT_EQ(app.GetLogDatabase(), nullptr);
}
