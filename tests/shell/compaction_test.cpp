// Compaction of the year data file and the log in place: every row survives, the program's connection
// and every other program's go on working, and a change another program has open is never lost.
#include "shell/compaction.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/other_program.h"
#include "common/temp_folder.h"
#include "operator_fixture.h"
#include "platform/database.h"
#include "platform/scripted_prompt.h"
#include "res/menu_ids.h"

namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Rows filled and deleted again, so that the year file has space to give back.
void LeaveFreePages(CDaoDatabase& db) {
    db.execute("CREATE TABLE BIG(TX TEXT)", platform::dbFailOnError);
    {
        platform::Transaction work(db);
        for (int i = 0; i < 300; ++i)
            db.execute("INSERT INTO BIG VALUES('" + std::string(500, 'y') + "')", platform::dbFailOnError);
        work.commit();
    }
    db.execute("DELETE FROM BIG", platform::dbFailOnError);
}

// A database whose deleted rows left free pages behind: 100 of 1000 rows remain, and a table of a
// kind no schema of the program creates.
void MakeFragmented(const std::string& path) {
    platform::Database db(path, platform::Database::OpenMode::Create);
    db.execute("CREATE TABLE T(ID LONG, TX TEXT)", platform::dbFailOnError);
    db.execute("CREATE TABLE EXTRA(NOTE TEXT)", platform::dbFailOnError);
    db.execute("INSERT INTO EXTRA VALUES('留下')", platform::dbFailOnError);
    platform::Transaction work(db);
    for (int i = 0; i < 1000; ++i)
        db.execute("INSERT INTO T VALUES(" + std::to_string(i) + ", '" + std::string(200, 'x') + "')",
                   platform::dbFailOnError);
    work.commit();
    db.execute("DELETE FROM T WHERE ID % 10 <> 0", platform::dbFailOnError);
}

std::string Rows(const std::string& path) {
    platform::Database db(path);
    return std::to_string(GetSqlLong(&db, "SELECT COUNT(*) FROM T")) + " " +
           GetSqlText(&db, "SELECT group_concat(ID) FROM (SELECT ID FROM T WHERE ID < 50 ORDER BY ID)") +
           " " + GetSqlText(&db, "SELECT NOTE FROM EXTRA");
}

TEST(Compaction, EveryRowAndEveryTableSurviveInASmallerFile) {
    test::TempFolder folder("compact");
    const std::string file = folder.file("2006.yqd");
    MakeFragmented(file);
    const std::string rows = Rows(file);
    const auto before = fs::file_size(file);

    platform::Database db(file);
    const CompactionResult result = CompactDatabase(db);
    EXPECT_TRUE(result.ok) << result.message;
    EXPECT_EQ(result.sizeBefore, before);
    EXPECT_LT(result.sizeAfter, before);
    EXPECT_EQ(fs::file_size(file), result.sizeAfter);
    EXPECT_EQ(Rows(file), rows);
    EXPECT_EQ(rows, "100 0,10,20,30,40 留下");
    db.execute("INSERT INTO T VALUES(7, '后来')", platform::dbFailOnError);  // the connection works on
}

TEST(Compaction, AMissingFileIsReportedAndACompactFileKeepsItsSize) {
    test::TempFolder folder("compact");
    const std::string file = folder.file("2006.yqd");
    platform::Database db(file, platform::Database::OpenMode::Create);
    db.execute("CREATE TABLE T(A LONG)", platform::dbFailOnError);
    const auto size = fs::file_size(file);
    const CompactionResult result = CompactDatabase(db);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(fs::file_size(file), size);
    const std::string bytes = std::to_string(size);
    EXPECT_EQ(CompactionReport("当前年度文件：“", file, result), "当前年度文件：“" + file + "”\n\t整理前：" +
                                                                     bytes + "个字节\n\t整理后：" + bytes +
                                                                     "个字节\n\t压缩了：0个字节");

    fs::remove(file);
    EXPECT_EQ(CompactDatabase(db).message, "数据库文件“" + file + "” 不存在！");
}

struct CompactionCommand : shelltest::OperatorTest {
    platform::ScopedScriptedPrompt prompt;
};

TEST_F(CompactionCommand, TheYearFileIsCompactedForTheOperatorAndReported) {
    LeaveFreePages(db());
    const std::string file = set.yearFile();
    const auto before = fs::file_size(file);

    ASSERT_TRUE(app.ExecuteCommand(res::kCmdCompactDataFile));
    ASSERT_NE(app.GetYearDatabase(), nullptr);
    EXPECT_EQ(app.GetDataFile().GetOperatorCode(), "101");
    EXPECT_EQ(app.GetDataFile().GetPermissionCodes(), "0001 ");
    EXPECT_EQ(column("SELECT COUNT(*) FROM OPR"), Texts{"2"});
    const auto after = fs::file_size(file);
    EXPECT_LT(after, before);
    EXPECT_EQ(prompt.texts(), Texts{CompactionReport("当前年度文件：“", file, {true, {}, before, after})});
    EXPECT_EQ(prompt.messages()[0].icon, platform::Icon::None);
    EXPECT_EQ(log(), Texts{"8 整理数据文件"});
}

// Two other programs have the year file open: one is in the middle of a change, one only reads. The
// compaction waits for the change, then refuses and changes nothing; once the change is committed it
// compacts, and both go on writing into the same year file.
TEST_F(CompactionCommand, AnotherProgramsChangeIsNeitherLostNorCutOff) {
    LeaveFreePages(db());
    const std::string file = set.yearFile();
    test::OtherProgram writer(file);
    test::OtherProgram reader(file);
    ASSERT_EQ(reader.run("SELECT COUNT(*) FROM OPR"), "ok,2");
    ASSERT_EQ(writer.run("BEGIN IMMEDIATE; INSERT INTO BIG VALUES('张三的凭证')"), "ok");
    // The writer keeps its change open whatever the wait: a short one keeps the test quick.
    db().setBusyTimeout(50);
    const std::string before = Bytes(file);

    ASSERT_TRUE(app.ExecuteCommand(res::kCmdCompactDataFile));
    EXPECT_EQ(prompt.texts(),
              Texts{"其他操作员或程序正在修改数据库文件“" + file + "”，现在不能整理，文件未作任何改动！"});
    EXPECT_TRUE(Bytes(file) == before);
    EXPECT_EQ(log(), Texts{});
    ASSERT_EQ(writer.run("COMMIT"), "ok");

    prompt.clear();
    ASSERT_TRUE(app.ExecuteCommand(res::kCmdCompactDataFile));
    ASSERT_EQ(prompt.texts().size(), 1u);
    EXPECT_TRUE(prompt.texts()[0].starts_with("当前年度文件：“")) << prompt.texts()[0];
    EXPECT_LT(fs::file_size(file), before.size());
    EXPECT_EQ(writer.run("INSERT INTO BIG VALUES('李四的凭证')"), "ok");
    EXPECT_EQ(reader.run("INSERT INTO BIG VALUES('王五的凭证')"), "ok");
    EXPECT_EQ(column("SELECT TX FROM BIG ORDER BY rowid"), (Texts{"张三的凭证", "李四的凭证", "王五的凭证"}));
    EXPECT_EQ(test::OtherProgram(file).run("SELECT COUNT(*) FROM BIG"), "ok,3");
}

// Another program that only reads keeps the engine from writing the compacted file all the same: the
// refusal says it reads, not that it changes the file, and nothing changes.
TEST_F(CompactionCommand, AnotherProgramThatOnlyReadsIsToldAsReading) {
    LeaveFreePages(db());
    const std::string file = set.yearFile();
    test::OtherProgram reader(file);
    ASSERT_EQ(reader.run("BEGIN; SELECT COUNT(*) FROM OPR"), "ok,2");
    db().setBusyTimeout(50);
    const std::string before = Bytes(file);

    ASSERT_TRUE(app.ExecuteCommand(res::kCmdCompactDataFile));
    EXPECT_EQ(prompt.texts(),
              Texts{"其他操作员或程序正在读取数据库文件“" + file + "”，现在不能整理，文件未作任何改动！"});
    EXPECT_TRUE(Bytes(file) == before);
    EXPECT_EQ(db().transactionDepth(), 0);
    ASSERT_EQ(reader.run("COMMIT"), "ok");
    db().execute("INSERT INTO BIG VALUES('之后')", platform::dbFailOnError);  // the connection works on
}

TEST_F(CompactionCommand, TheLogIsCompactedOnlyWhileLoggingIsOn) {
    app.SetLogging(false);
    app.ExecuteCommand(res::kCmdCompactLogFile);
    EXPECT_EQ(prompt.texts(), Texts{"日志开关未打开！"});
    EXPECT_EQ(prompt.messages()[0].icon, platform::Icon::Stop);

    app.SetLogging(true);
    prompt.clear();
    const std::string logFile = app.GetLogDatabase()->name();
    app.ExecuteCommand(res::kCmdCompactLogFile);
    ASSERT_NE(app.GetLogDatabase(), nullptr);
    ASSERT_EQ(prompt.texts().size(), 1u);
    EXPECT_TRUE(prompt.texts()[0].starts_with("当前日志文件：“" + logFile + "”\n\t整理前："));
    EXPECT_EQ(log(), Texts{"9 整理日志文件"});
}

}  // namespace
