// SQL maintenance: one statement per run, kept only on confirmation, never half applied; one that writes
// is noted as data put in the file's place.
#include "admin/sql_maintain.h"

#include <gtest/gtest.h>

#include <optional>

#include "common/other_program.h"
#include "common/second_process_lock.h"
#include "common/temp_folder.h"
#include "core/code_moves.h"
#include "platform/scripted_prompt.h"

namespace {

struct SqlMaintenance : ::testing::Test {
    void SetUp() override {
        db.execute("Create Table T(a Text Unique)", platform::dbFailOnError);
        db.execute("Create Table U(a Text)", platform::dbFailOnError);
        db.execute("Insert Into T(a) Values('1')", platform::dbFailOnError);
        db.execute("Insert Into T(a) Values('2')", platform::dbFailOnError);
        db.execute("Insert Into U(a) Values('u')", platform::dbFailOnError);
    }
    long Count(const char* table) { return GetSqlLong(&db, std::string("Select Count(*) From ") + table); }

    test::TempFolder dir{"sql"};
    CDaoDatabase db{dir.file("y.yqd"), CDaoDatabase::OpenMode::Create};
    platform::ScopedScriptedPrompt prompt;
};

TEST_F(SqlMaintenance, RunsOneStatementAndKeepsItOnlyWhenConfirmed) {
    struct Case {
        const char* text;
        bool confirm;
        SqlRunResult result;
        long rowsOfT;
        long rowsOfU;
        const char* message;    // the start of the message shown, "" for none
        bool replaced = false;  // noted as data put in place: typed codes are refused across it
    };
    const Case cases[] = {
        {"Delete From T", true, SqlRunResult::Committed, 0, 1, "", true},
        {"Delete From T", false, SqlRunResult::Declined, 2, 1, ""},
        {"Delete From T;  \n", true, SqlRunResult::Committed, 0, 1, "", true},
        {"Insert Into T(a) Values('3;4')", true, SqlRunResult::Committed, 3, 1, "", true},
        {"Update T Set a=a Where 0", true, SqlRunResult::Committed, 2, 1, "", true},
        {"Create Table V(a Text)", true, SqlRunResult::Committed, 2, 1, "", true},
        {"Select * From T", true, SqlRunResult::Committed, 2, 1, ""},
        {"Delete From U; Delete From T", true, SqlRunResult::Refused, 2, 1, "一次只能执行一条SQL语句！"},
        {"Delete From U -- ; \n; Delete From T", true, SqlRunResult::Refused, 2, 1, "一次只能执行一条"},
        {"Commit", true, SqlRunResult::Refused, 2, 1, "SQL语句不能开始或结束事务！"},
        {" /* x */ rollback", true, SqlRunResult::Refused, 2, 1, "SQL语句不能开始或结束事务！"},
        {"Delete From Nothing", true, SqlRunResult::Failed, 2, 1, "SQL语句执行失败，数据未作任何修改："},
        // The first row changes before the second breaks the unique column: nothing stays.
        {"Update T Set a='x'", true, SqlRunResult::Failed, 2, 1, "SQL语句执行失败"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        db.execute("Delete From T", platform::dbFailOnError);
        db.execute("Insert Into T(a) Values('1')", platform::dbFailOnError);
        db.execute("Insert Into T(a) Values('2')", platform::dbFailOnError);
        db.execute("Drop Table If Exists V", platform::dbFailOnError);
        prompt.clear();
        const code_moves::Step before = code_moves::Latest(&db);
        bool asked = false;
        const SqlRunOutcome outcome = RunMaintenanceSql(db, c.text, [&] {
            asked = true;
            return c.confirm;
        });
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(asked, c.result == SqlRunResult::Committed || c.result == SqlRunResult::Declined);
        EXPECT_EQ(Count("T"), c.rowsOfT);
        EXPECT_EQ(Count("U"), c.rowsOfU);
        EXPECT_EQ(db.transactionDepth(), 0);
        EXPECT_EQ(code_moves::Since(&db, before).Replaced(before), c.replaced);
        if (*c.message) {
            ASSERT_EQ(prompt.messages().size(), 1u);
            EXPECT_TRUE(prompt.lastText().starts_with(c.message)) << prompt.lastText();
        } else {
            EXPECT_TRUE(prompt.messages().empty());
        }
    }
}

// Another program holds the file: in a change of its own, for itself, or only reading (which lets the
// statement run but keeps the commit from writing). Each time the statement is told as refused in the
// program's words, nothing of it stays, and the other program's committed rows are all there.
TEST_F(SqlMaintenance, AnotherProgramsHoldIsToldInWordsAndNothingIsHalfDone) {
    enum class Hold { Writing, Exclusive, Reading };
    for (const Hold hold : {Hold::Writing, Hold::Exclusive, Hold::Reading}) {
        SCOPED_TRACE(static_cast<int>(hold));
        prompt.clear();
        db.setBusyTimeout(50);
        SqlRunOutcome outcome;
        {
            test::OtherProgram other(db.name());
            ASSERT_EQ(other.run("INSERT INTO U(a) VALUES('他人')"), "ok");
            std::optional<test::SecondProcessLock> lock;
            if (hold == Hold::Reading)
                ASSERT_EQ(other.run("BEGIN; SELECT COUNT(*) FROM T"), "ok,2");
            else
                lock.emplace(db.name(),
                             hold == Hold::Writing ? test::LockKind::Write : test::LockKind::Exclusive);
            outcome = RunMaintenanceSql(db, "Delete From T", [] { return true; });
        }
        db.setBusyTimeout(5000);
        EXPECT_EQ(outcome.result, SqlRunResult::Failed);
        EXPECT_EQ(prompt.lastText(), "SQL语句执行失败，数据未作任何修改：\n数据文件正被其他程序使用！");
        EXPECT_EQ(db.transactionDepth(), 0);
        EXPECT_EQ(Count("T"), 2);
        EXPECT_EQ(GetSqlText(&db, "Select group_concat(a) From U"), "u,他人");
        db.execute("Delete From U Where a='他人'", platform::dbFailOnError);
    }
}

}  // namespace
