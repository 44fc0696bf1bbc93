// Backing up the open year file and restoring it: names, the search for dumps, and restores that
// either go through or leave the old data in place.
#include "admin/backup_restore.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <map>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "app/zw_app.h"
#include "common/other_program.h"
#include "common/second_process_lock.h"
#include "core/code_moves.h"
#include "core/kw_mdb_bak.h"
#include "fixtures/account_set.h"
#include "fixtures/test_app.h"
#include "generator/booked_record_journal.h"
#include "platform/scripted_prompt.h"

namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

TEST(BackupNames, DefaultName) {
    struct Case {
        const char* unit;
        int year, month, day, fileYear;
        const char* name;
    };
    const Case cases[] = {
        {"甲", 2007, 3, 5, 2006, "甲20070305_2006_yqd.bak"},
        {"", 2010, 12, 31, 2010, "20101231_2010_yqd.bak"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DefaultBackupName(c.unit, c.year, c.month, c.day, c.fileYear, "yqd"), c.name);
}

TEST(BackupNames, TheSafetyCopyIsNeitherTheDumpNorFound) {
    test::TempFolder dir("bak");
    fs::create_directories(dir.file("sub"));
    const struct {
        std::string name;
        bool found;
    } files[] = {
        {"sub/甲20070305_2006_YQD.BAK", true},
        {DumpPathOf("2006.yqd"), true},
        {"2006.yqd.restore.aB3dE9", false},
        {"notes.bak", false},
        {"2006.yqd", false},
    };
    for (const auto& f : files)
        std::ofstream(dir.file(f.name)) << "x";
    Texts found = FindBackupCandidates(dir.path(), "yqd");
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(std::ranges::count(found, dir.file(f.name)), f.found ? 1 : 0);
    }
}

// The safety copies a restore of the year file made that are still there.
Texts SafetyCopies(const std::string& yearFile) {
    const std::string prefix = fs::path(yearFile).filename().string() + ".restore.";
    Texts copies;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(yearFile).parent_path()))
        if (entry.path().filename().string().starts_with(prefix)) copies.push_back(entry.path().string());
    return copies;
}

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct Restore : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(set.logOn());
        app.SetLogging(false);
        db().execute("UPDATE SYSTAB SET NA='甲''s 公司', AN='OLD'", platform::dbFailOnError);
        app.GetDataFile().GetIdentityCode(true);
        dump = dir.file("甲20070305_2006_yqd.bak");
        ASSERT_TRUE(CKwMDBBak(&db()).WriteFile(dump));
    }
    CDaoDatabase& db() { return *app.GetYearDatabase(); }
    std::string Unit() { return GetSqlText(&db(), "SELECT NA FROM SYSTAB"); }

    test::TestApp app;
    test::AccountSet set{app};
    test::TempFolder dir{"media"};
    platform::ScopedScriptedPrompt prompt;
    std::string dump;
};

TEST_F(Restore, BringsBackTheDumpedRowsAndListsOnlyDumpsOfThisYear) {
    test::AccountSet other(app, 2005);
    ASSERT_TRUE(other.logOn());
    ASSERT_TRUE(CKwMDBBak(app.GetYearDatabase()).WriteFile(dir.file("x2005_yqd.bak")));
    ASSERT_TRUE(set.logOn());
    EXPECT_EQ(UsableBackups(FindBackupCandidates(dir.path(), "yqd")), Texts{dump}) << "same year only";

    db().execute("UPDATE SYSTAB SET NA='乙'", platform::dbFailOnError);
    EXPECT_TRUE(RestoreYearFile(app, dump));
    EXPECT_EQ(Unit(), "甲's 公司");
    EXPECT_EQ(prompt.lastText(), "数据恢复成功！\n  请退出重新注册。");
}

TEST_F(Restore, TheIndexesComeBackOverTheRestoredRows) {
    const auto indexes = [this] {
        Texts found;
        platform::Statement rows(db(),
                                 "Select name||':'||Coalesce(sql,'') From sqlite_master Where "
                                 "type='index' And tbl_name<>'KwCodeMove' Order By name");
        while (rows.step())
            found.push_back(rows.text(0));
        return found;
    };
    const Texts before = indexes();
    ASSERT_FALSE(before.empty());
    EXPECT_TRUE(RestoreYearFile(app, dump));
    EXPECT_EQ(indexes(), before);
    // Beside them, the steps of the code changes, the restore their first.
    EXPECT_EQ(code_moves::Latest(&db()), 1);
    EXPECT_EQ(GetSqlText(&db(), "Pragma integrity_check"), "ok") << "every index holds every row";
    EXPECT_EQ(Unit(), "甲's 公司");
    // The planner's statistics describe the restored rows.
    EXPECT_GT(GetSqlLong(&db(), "Select Count(*) From sqlite_stat1"), 0);
}

TEST_F(Restore, RestoringTheUnloadDumpItselfKeepsTheDump) {
    const std::string unload = DumpPathOf(db().name());
    ASSERT_TRUE(CKwMDBBak(&db()).WriteFile(unload));
    const std::string before = Bytes(unload);
    EXPECT_TRUE(RestoreYearFile(app, unload));
    EXPECT_EQ(Bytes(unload), before);
}

// A prompt that looks at the safety copy when the restore asks about the identity code, then answers.
class CopyReadingPrompt : public platform::ScopedScriptedPrompt {
  public:
    CopyReadingPrompt(std::string yearFile, platform::Answer answer)
        : yearFile_(std::move(yearFile)), answer_(answer) {}
    platform::Answer show(const platform::Message& message) override {
        ScriptedPrompt::show(message);
        if (message.buttons != platform::Buttons::YesNo) return platform::Answer::Ok;
        const Texts copies = SafetyCopies(yearFile_);
        if (copies.size() != 1) return platform::Answer::No;
        CDaoDatabase copy(copies.front(), CDaoDatabase::OpenMode::Existing);
        seen = GetSqlText(&copy, "Pragma integrity_check") + "|" +
               GetSqlText(&copy, "SELECT NA FROM SYSTAB") + "|" +
               std::to_string(GetSqlLong(&copy, "SELECT COUNT(*) FROM OPR"));
        return answer_;
    }
    std::string seen;

  private:
    std::string yearFile_;
    platform::Answer answer_;
};

// While the restore runs, the copy holds the year file as it was; once the year file holds the
// restored or the old data again, the copy (as large as the year file) is gone.
TEST_F(Restore, TheSafetyCopyIsTheYearFileAsItWasBeforeAndGoesOnceTheRestoreEnds) {
    db().execute("UPDATE SYSTAB SET NA='乙', AN='NEW'", platform::dbFailOnError);
    app.GetDataFile().GetIdentityCode(true);
    for (const platform::Answer answer : {platform::Answer::No, platform::Answer::Yes}) {
        SCOPED_TRACE(answer == platform::Answer::Yes ? "kept" : "put back");
        CopyReadingPrompt reading(db().name(), answer);
        const bool restored = RestoreYearFile(app, dump);
        EXPECT_EQ(restored, answer == platform::Answer::Yes);
        EXPECT_EQ(reading.seen, "ok|乙|2");
        EXPECT_EQ(Unit(), restored ? "甲's 公司" : "乙");
        EXPECT_EQ(SafetyCopies(db().name()), Texts{});
    }
}

TEST_F(Restore, AnotherIdentityCodeAndNoPutsTheOriginalBack) {
    db().execute("UPDATE SYSTAB SET NA='乙', AN='NEW'", platform::dbFailOnError);
    app.GetDataFile().GetIdentityCode(true);
    const std::string before = Bytes(db().name());
    prompt.queueAnswer(platform::Answer::No);
    EXPECT_FALSE(RestoreYearFile(app, dump));
    EXPECT_EQ(prompt.messages().front().text,
              "当前数据文件的标识码为：“NEW”，\n备份件的标识码为：“OLD”，\n两者不一致！\n用备份件替换当前数据"
              "文件吗？");
    EXPECT_EQ(prompt.messages().front().defaultButton, 1);
    EXPECT_EQ(Bytes(db().name()), before);
    EXPECT_EQ(Unit(), "乙");
    EXPECT_EQ(app.GetDataFile().GetIdentityCode(), "NEW");
}

TEST_F(Restore, AFailedRebuildLeavesTheOriginal) {
    // A dump cut short after its header fails in the middle of the rebuild.
    const std::string bytes = Bytes(dump);
    std::ofstream(dump, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() / 2);
    db().execute("UPDATE SYSTAB SET NA='乙'", platform::dbFailOnError);
    EXPECT_FALSE(RestoreYearFile(app, dump));
    EXPECT_EQ(Unit(), "乙");
    EXPECT_EQ(GetSqlLong(&db(), "SELECT COUNT(*) FROM OPR"), 2);
    EXPECT_EQ(SafetyCopies(db().name()), Texts{}) << "the old data are back in the year file";
}

// Another program holds the year file: changing it, holding it for itself, or only reading it (the
// rebuild runs, the commit cannot write). Each time the restore is refused with the lock sentence, no
// exception leaves it, the year file keeps what it had and the other program's committed row is there.
TEST_F(Restore, AnotherProgramsHoldRefusesTheRestoreAndKeepsEveryRow) {
    enum class Hold { Writing, Exclusive, Reading };
    db().execute("CREATE TABLE Other(TX TEXT)", platform::dbFailOnError);
    ASSERT_EQ(test::OtherProgram(db().name()).run("INSERT INTO Other VALUES('他人的凭证')"), "ok");
    db().execute("UPDATE SYSTAB SET NA='乙'", platform::dbFailOnError);
    for (const Hold hold : {Hold::Writing, Hold::Exclusive, Hold::Reading}) {
        SCOPED_TRACE(static_cast<int>(hold));
        prompt.clear();
        bool restored = true;
        {
            test::OtherProgram reader(db().name());
            std::optional<test::SecondProcessLock> lock;
            if (hold == Hold::Reading)
                ASSERT_EQ(reader.run("BEGIN; SELECT COUNT(*) FROM Other"), "ok,1");
            else
                lock.emplace(db().name(),
                             hold == Hold::Writing ? test::LockKind::Write : test::LockKind::Exclusive);
            db().setBusyTimeout(50);
            EXPECT_NO_THROW(restored = RestoreYearFile(app, dump));
        }
        db().setBusyTimeout(5000);
        EXPECT_FALSE(restored);
        EXPECT_EQ(prompt.lastText(), std::string(platform::kDataFileBusy) + "\n文件：" + db().name());
        EXPECT_EQ(db().transactionDepth(), 0);
        EXPECT_EQ(Unit(), "乙");
        EXPECT_EQ(GetSqlText(&db(), "SELECT TX FROM Other"), "他人的凭证");
        EXPECT_EQ(GetSqlText(&db(), "Pragma integrity_check"), "ok");
    }
}

// A prompt that ends its process the moment a restore asks about a failing row.
class KillingPrompt : public platform::ScriptedPrompt {
  public:
    platform::Answer show(const platform::Message& message) override {
        if (message.text.starts_with("执行下列语句出错")) ::raise(SIGKILL);
        return platform::Answer::Yes;
    }
};

TEST_F(Restore, ARestoreKilledHalfWayLeavesAFileWithTheOriginalData) {
    // A dump whose SysTab row does not fit the rebuilt table: the rebuild stops there, tables dropped.
    {
        CDaoDatabase loose(dir.file("loose.db"), CDaoDatabase::OpenMode::Create);
        loose.execute("CREATE TABLE OPR (OPNO TEXT)", platform::dbFailOnError);
        loose.execute("CREATE TABLE SYSTAB (NA TEXT)", platform::dbFailOnError);
        loose.execute("INSERT INTO OPR VALUES('201')", platform::dbFailOnError);
        loose.execute("INSERT INTO SYSTAB VALUES('" + std::string(60, 'w') + "')", platform::dbFailOnError);
        ASSERT_TRUE(CKwMDBBak(&loose).WriteFile(dump));
    }
    const std::string path = db().name();
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        KillingPrompt killing;
        platform::installPrompt(&killing);
        // The child works through a connection of its own.
        if (!app.GetDataFile().Open(path, "101", false, "yqd")) _exit(3);
        RestoreYearFile(app, dump);
        _exit(2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGKILL);

    CKwDataFile reopened;
    ASSERT_TRUE(reopened.Open(path, "101", false, "yqd"));
    EXPECT_EQ(reopened.GetUnitName(), "甲's 公司");
    EXPECT_EQ(GetSqlLong(reopened.GetDatabase(), "SELECT COUNT(*) FROM OPR"), 2);
}

// The accounting program's own application: every module type, the generator's journal made with
// the ledger's tables.
// The steps of the code changes concern the windows open on the live file: a backup leaves them out,
// and its restore has nothing to refuse or ask about.
TEST_F(Restore, ABackupAfterACodeChangeComesBackWithoutAQuestion) {
    {
        platform::Transaction work(db());
        code_moves::Note(&db(),
                         {{code_refs::CodeKind::account, "6602-1", "6602-8", code_refs::Match::subtree}});
        work.commit();
    }
    ASSERT_TRUE(CKwMDBBak(&db()).WriteFile(dump));
    prompt.clear();
    EXPECT_TRUE(RestoreYearFile(app, dump));
    EXPECT_EQ(prompt.lastText(), "数据恢复成功！\n  请退出重新注册。");
}

struct ProgramApp : CZwApp {
    ProgramApp() {
        SetProgramNames();
        RegisterModuleTypes();
    }
};

using TableRows = std::map<std::string, Texts>;

Texts Rows(CDaoDatabase& db, const std::string& sql) {
    Texts rows;
    platform::Statement read(db, sql);
    while (read.step()) {
        std::string row;
        for (int i = 0; i < read.columnCount(); ++i)
            row += (i ? "," : "") + (read.isNull(i) ? std::string("∅") : read.text(i));
        rows.push_back(std::move(row));
    }
    std::ranges::sort(rows);
    return rows;
}

Texts UserTables(CDaoDatabase& db) {
    return Rows(db,
                "Select name From sqlite_master Where type='table' And Lower(Substr(name,1,7))<>'sqlite_'");
}

// Every table's rows (in no particular order), and the indexes and triggers.
// The steps of the code changes are left out: they are the live file's, and a restore is a step of its
// own (Restore.TheIndexesComeBackOverTheRestoredRows).
TableRows Contents(CDaoDatabase& db) {
    TableRows contents;
    for (const std::string& table : UserTables(db))
        if (table != code_moves::kTable) contents[table] = Rows(db, "Select * From \"" + table + "\"");
    contents["(objects)"] = Rows(db,
                                 "Select type,name,tbl_name,sql From sqlite_master Where type In "
                                 "('index','trigger') And tbl_name<>'KwCodeMove'");
    return contents;
}

// A row in every table the program made: longs, doubles and texts (Chinese where the column takes two
// bytes). The generator's record feeds its journal through the triggers. The record of report-file code
// changes is left out: a restore settles it against the files, which its own tests follow.
void RowInEveryTable(CDaoDatabase& db, int n) {
    for (const std::string& table : UserTables(db)) {
        if (table.starts_with("bbCode")) continue;
        std::string columns, values, narrow;
        for (const platform::FieldInfo& field : db.fields(table)) {
            const bool number = field.type == platform::dbLong || field.type == platform::dbInteger;
            const std::string value = number                             ? std::to_string(n)
                                      : field.type == platform::dbDouble ? std::to_string(n) + ".25"
                                                                         : "'甲" + std::to_string(n) + "'";
            columns += (columns.empty() ? "" : ",") + field.name;
            values += (values.empty() ? "" : ",") + value;
            narrow += (narrow.empty() ? "" : ",") +
                      (value.starts_with("'") ? "'" + std::to_string(n) + "'" : value);
        }
        const std::string into = " Into \"" + table + "\"(" + columns + ") Values(";
        try {
            db.execute("Insert" + into + values + ")", platform::dbFailOnError);
        } catch (const platform::SqlError&) {
            // A one-byte text column; a journal's sequence number its trigger took already.
            db.execute("Insert Or Ignore" + into + narrow + ")", platform::dbFailOnError);
        }
    }
}

struct WholeRestore : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(set.logOn());
        app.SetLogging(false);
        ASSERT_TRUE(TableExists(&db(), "PzMakerJournal")) << "made with the ledger's tables";
        RowInEveryTable(db(), 1);
    }
    CDaoDatabase& db() { return *app.GetYearDatabase(); }
    // Dumped, changed in every table, restored: true when it went through.
    bool DumpChangeRestore() {
        if (!CKwMDBBak(&db()).WriteFile(dump)) return false;
        RowInEveryTable(db(), 2);
        prompt.clear();
        return RestoreYearFile(app, dump);
    }

    platform::ScopedScriptedPrompt prompt;
    ProgramApp app;
    test::AccountSet set{app};
    test::TempFolder dir{"media"};
    std::string dump = dir.file("甲20070305_2006_yqd.bak");
};

const Texts kRestored = {"数据恢复成功！\n  请退出重新注册。"};

// Every module's tables (ledger, vouchers, projects, assets, reports, the generator's relations, record
// and journal with its triggers) come back table by table, and nothing is asked.
TEST_F(WholeRestore, EveryTableTheProgramMakesComesBackAndNothingIsAsked) {
    const TableRows dumped = Contents(db());
    ASSERT_TRUE(DumpChangeRestore()) << prompt.lastText();
    EXPECT_EQ(prompt.texts(), kRestored);
    TableRows restored = Contents(db());
    for (const auto& [table, rows] : dumped)
        EXPECT_EQ(restored[table], rows) << table;
    EXPECT_EQ(restored.size(), dumped.size());
    // The journal hears the record again.
    const long journalled = GetSqlLong(&db(), "Select Count(*) From PzMakerJournal");
    db().execute("Delete From PzMakerBooked", platform::dbFailOnError);
    EXPECT_EQ(GetSqlLong(&db(), "Select Count(*) From PzMakerJournal"), journalled + 1);
}

// A backup made before the generator's journal was there: the journal and its triggers are made
// anyway, empty, and nothing is asked; a table the user made in the SQL maintenance is still asked about.
TEST_F(WholeRestore, OnlyTablesTheProgramDoesNotMakeAreAskedAbout) {
    for (const char* trigger : {"Added", "Removed", "Changed", "HeadGone", "HeadMoved"})
        db().execute(std::string("Drop Trigger PzMakerJournal_") + trigger, platform::dbFailOnError);
    db().execute("Drop Table PzMakerJournal", platform::dbFailOnError);
    const TableRows dumped = Contents(db());
    ASSERT_TRUE(CKwMDBBak(&db()).WriteFile(dump));
    booked::MakeLedgerJournal(db());
    const TableRows journalled = Contents(db());
    prompt.clear();
    ASSERT_TRUE(RestoreYearFile(app, dump)) << prompt.lastText();
    EXPECT_EQ(prompt.texts(), kRestored);
    TableRows restored = Contents(db());
    EXPECT_EQ(restored["PzMakerJournal"], Texts{});
    EXPECT_EQ(restored["(objects)"], journalled.at("(objects)"));
    restored.erase("PzMakerJournal");
    restored.erase("(objects)");
    for (const auto& [table, rows] : restored) {
        const auto found = dumped.find(table);
        ASSERT_NE(found, dumped.end()) << table;
        EXPECT_EQ(rows, found->second) << table;
    }

    db().execute("Create Table 我的表(A Long)", platform::dbFailOnError);
    prompt.clear();
    prompt.queueAnswer(platform::Answer::No);
    EXPECT_FALSE(RestoreYearFile(app, dump));
    EXPECT_EQ(prompt.texts().front(), "备份集中的表数目与当前数据文件中的表数目不一致，还要恢复吗？");
    EXPECT_TRUE(TableExists(&db(), "我的表")) << "the old data stay";
}

}  // namespace
