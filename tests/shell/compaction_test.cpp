// Compaction of the year data file and the log: every row survives, a failure at any step leaves the
// file as it was, and the commands reopen what they closed.
#include "shell/compaction.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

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

    const CompactionResult result = CompactDatabaseFile(file);
    EXPECT_TRUE(result.ok) << result.message;
    EXPECT_EQ(result.sizeBefore, before);
    EXPECT_LT(result.sizeAfter, before);
    EXPECT_EQ(fs::file_size(file), result.sizeAfter);
    EXPECT_EQ(Rows(file), rows);
    EXPECT_EQ(rows, "100 0,10,20,30,40 留下");
    EXPECT_FALSE(fs::exists(CompactionCopyName(file)));
}

TEST(Compaction, AFailureAtAnyStepLeavesTheFileAsItWasAndNoCopy) {
    struct Case {
        const char* label;
        bool leftover;
        bool copyFails;
        bool replaceFails;
        const char* message;  // "@" the file, "#" the copy
    };
    const Case cases[] = {
        {"a copy left by an interrupted run", true, false, false, "“#” 已存在！"},
        {"the copy breaks off half written", false, true, false, "创建 “#” 失败！"},
        {"the copy cannot take the file's place", false, false, true, "更新数据库文件“@” 失败！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::TempFolder folder("compact");
        const std::string file = folder.file("2006.yqd");
        const std::string copy = CompactionCopyName(file);
        MakeFragmented(file);
        const std::string original = Bytes(file);
        if (c.leftover) std::ofstream(copy) << "leftover";
        CompactionSteps steps = DefaultCompactionSteps();
        if (c.copyFails) {
            steps.writeCopy = [](const std::string&, const std::string& target) {
                std::ofstream(target) << "half a database";
                throw platform::SqlError("disk full", {});
            };
        }
        if (c.replaceFails) steps.replace = [](const std::string&, const std::string&) { return false; };

        const CompactionResult result = CompactDatabaseFile(file, steps);
        EXPECT_FALSE(result.ok);
        std::string message = c.message;
        if (auto at = message.find('@'); at != std::string::npos) message.replace(at, 1, file);
        if (auto hash = message.find('#'); hash != std::string::npos) message.replace(hash, 1, copy);
        EXPECT_EQ(result.message, message);
        EXPECT_TRUE(Bytes(file) == original);
        EXPECT_FALSE(fs::exists(copy));
        // The next attempt starts clean and succeeds.
        EXPECT_TRUE(CompactDatabaseFile(file).ok);
        EXPECT_EQ(Rows(file), "100 0,10,20,30,40 留下");
    }
}

TEST(Compaction, AMissingFileIsReportedAndACompactFileIsKept) {
    test::TempFolder folder("compact");
    const std::string missing = folder.file("1999.yqd");
    EXPECT_EQ(CompactDatabaseFile(missing).message, "数据库文件“" + missing + "” 不存在！");

    const std::string file = folder.file("2006.yqd");
    { platform::Database(file, platform::Database::OpenMode::Create).execute("CREATE TABLE T(A LONG)"); }
    const std::string original = Bytes(file);
    const CompactionResult result = CompactDatabaseFile(file);
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(Bytes(file) == original);
    const std::string size = std::to_string(original.size());
    EXPECT_EQ(CompactionReport("当前年度文件：“", file, result), "当前年度文件：“" + file + "”\n\t整理前：" +
                                                                     size + "个字节\n\t整理后：" + size +
                                                                     "个字节\n\t压缩了：0个字节");
}

struct CompactionCommand : shelltest::OperatorTest {
    platform::ScopedScriptedPrompt prompt;
};

TEST_F(CompactionCommand, TheYearFileIsCompactedReopenedForTheOperatorAndReported) {
    db().execute("CREATE TABLE BIG(TX TEXT)", platform::dbFailOnError);
    {
        platform::Transaction work(db());
        for (int i = 0; i < 300; ++i)
            db().execute("INSERT INTO BIG VALUES('" + std::string(500, 'y') + "')", platform::dbFailOnError);
        work.commit();
    }
    db().execute("DELETE FROM BIG", platform::dbFailOnError);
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
