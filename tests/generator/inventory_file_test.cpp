// The inventory file as another program meets it: plain SQLite that a client without this program's
// functions and collation writes, and the upgrade of files made while they still had them.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <optional>

#include "common/other_program.h"
#include "core/fixed_text.h"
#include "generator/inventory_file.h"
#include "generator/inventory_records.h"
#include "generator/pz_maker_run.h"
#include "generator/pz_maker_source_link.h"
#include "generator_fixture.h"
#include "platform/journal_mode.h"
#include "platform/scripted_prompt.h"
#include "platform/sql_error_kind.h"

namespace generatortest {
namespace {

// A connection as any SQLite client opens it: no function or collation of ours registered.
class PlainClient {
  public:
    explicit PlainClient(const std::string& path) {
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~PlainClient() { sqlite3_close(db_); }
    PlainClient(const PlainClient&) = delete;
    PlainClient& operator=(const PlainClient&) = delete;
    // "" when the statement ran, else the engine's message.
    std::string Run(const std::string& sql) {
        char* error = nullptr;
        const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
        std::string message = rc == SQLITE_OK ? "" : (error ? error : "error");
        sqlite3_free(error);
        return message;
    }

  private:
    sqlite3* db_ = nullptr;
};

class ChosenRun : public CPzMakerRun {
  public:
    ChosenRun(CPzMaker& maker, CDaoDatabase* source, std::string key)
        : CPzMakerRun(maker, source), key_(std::move(key)) {}

  protected:
    bool ChooseDocuments() override {
        m_strKey = key_;
        return true;
    }

  private:
    std::string key_;
};

std::string Schema(CDaoDatabase& db) {
    return GetSqlText(&db, "Select Group_Concat(sql,';') From sqlite_master Where sql Is Not Null");
}

using InventoryFile = GeneratorTest;

TEST_F(InventoryFile, APlainClientWritesDocumentsTheGeneratorReadsAndMarks) {
    const std::string schema = Schema(*source);
    EXPECT_EQ(schema.find("GBK"), std::string::npos);
    EXPECT_EQ(schema.find("Len("), std::string::npos);
    source.reset();
    {
        PlainClient client(sourcePath);
        EXPECT_EQ(client.Run("Insert Into GdDir(Yw,GNo,PTT,PT,FNo,TT,CER) "
                             "Values('0','000009','03','20060305','K1','','')"),
                  "");
        EXPECT_EQ(client.Run("Insert Into P3(Yw,GNO,PTT,CNO,KNO,FNO,MRY,F,MY,MYS,TAX,RN,TT,CER) Values"
                             "('0','000009','03','A','01-001','K1','钢材进货',1,120.5,0,0,1,'',''),"
                             "('0','000009','03','B','01-002','K1','铁',1,30,0,0,2,'','')"),
                  "");
    }
    source = std::make_unique<CDaoDatabase>(sourcePath);
    CPzMaker maker;
    maker.Init(&db);
    for (auto [rn, relation] : {std::pair{0, PzRelation{"1243-01", "A", "01"}},
                                {0, PzRelation{"1243-02", "B", "01"}},
                                {6, PzRelation{"2121", "K1"}}}) {
        relation.resize(6);
        ASSERT_TRUE(CPzMakerKno(maker).Insert(0, rn, relation));
    }
    Sql("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9131,1,'在使用凭证生成器索引','0')");
    CPzMaker current;
    current.Init(&db);
    std::unique_ptr<CDaoDatabase> opened;
    ASSERT_TRUE(current.OpenCurrentSource(opened));
    ChosenRun run(current, opened.get(), "000009");
    ASSERT_EQ(run.Run(), 1);
    Strings lines;
    for (const CPzLine& l : run.Lines())
        lines.push_back(l.m_strSummary + " " + l.m_strAccount + " " + FixedText(l.m_dAmount, 2));
    EXPECT_EQ(lines, (Strings{"购进 1243-01 120.50", "购进 1243-02 30.00", "应付购货款 2121 150.50"}));
    ASSERT_TRUE(current.WriteBackSource(0, "000009", "03", "记01"));
    CGdDirRec head;
    ASSERT_TRUE(ZwReadGdDir(0, "000009", head, source.get()));
    EXPECT_EQ(head.TT + "_" + head.Cer, "03_记01");
}

// A file another program left on a write-ahead log goes back on the rollback journal when the
// generator opens it; while that program still has it open, a save over both files is refused and the
// year file's connection is left without the attachment.
TEST_F(InventoryFile, AFileOnAWriteAheadLogIsPutBackOrRefused) {
    source.reset();
    {
        PlainClient client(sourcePath);
        ASSERT_EQ(client.Run("PRAGMA journal_mode=WAL"), "");
        ASSERT_EQ(client.Run("Begin; Select Count(*) From sqlite_master"), "");  // it is reading
        CDaoDatabase held(sourcePath);
        ASSERT_TRUE(platform::usesWriteAheadLog(held, "main"));
        UpgradeInventoryFile(held);  // the client still reads it: it stays as it is
        EXPECT_TRUE(platform::usesWriteAheadLog(held, "main"));
        try {
            CPzMakerSourceLink link(db, sourcePath);
            ADD_FAILURE() << "attached a file on a write-ahead log";
        } catch (const platform::SqlError& error) {
            EXPECT_STREQ(error.what(), CPzMakerSourceLink::kWriteAheadLogRefusal);
        }
        EXPECT_FALSE(CPzMakerSourceLink::IsAttached(db));
    }
    CDaoDatabase alone(sourcePath);
    UpgradeInventoryFile(alone);
    EXPECT_FALSE(platform::usesWriteAheadLog(alone, "main"));
    CPzMakerSourceLink link(db, sourcePath);
    EXPECT_TRUE(CPzMakerSourceLink::IsAttached(db));
}

// A link that ends while a read of the file is still open cannot take the file off. The attachment it
// leaves is no save's: the next link for another file is refused while the read lasts (never writing
// into the file left attached), the same file serves, and once the read has ended the other file is
// attached in its place.
TEST_F(InventoryFile, AnAttachmentALinkLeftIsNeverTakenForAnotherFile) {
    const std::string otherPath = set.folder() + "/2006b.CHD";
    CreateInventoryFile(otherPath);
    const auto attached = [&] {
        return GetSqlText(&db, "Select file From pragma_database_list Where name='chd'");
    };
    {
        std::optional<platform::Statement> reading;
        {
            CPzMakerSourceLink link(db, sourcePath);
            reading.emplace(db, "Select KNO From chd.CH");
            ASSERT_TRUE(reading->step());
        }
        EXPECT_FALSE(CPzMakerSourceLink::IsAttached(db));
        try {
            CPzMakerSourceLink other(db, otherPath);
            ADD_FAILURE() << "took the file left attached for " << otherPath;
        } catch (const platform::SqlError& error) {
            EXPECT_STREQ(error.what(), CPzMakerSourceLink::kLeftAttachedRefusal);
            EXPECT_TRUE(CPzMakerSourceLink::IsOwnRefusal(error));
        }
        {
            CPzMakerSourceLink same(db, sourcePath);
            EXPECT_TRUE(CPzMakerSourceLink::IsAttached(db));
        }
        EXPECT_FALSE(CPzMakerSourceLink::IsAttached(db));
    }
    CPzMakerSourceLink other(db, otherPath);
    EXPECT_TRUE(CPzMakerSourceLink::IsAttached(db));
    EXPECT_TRUE(std::filesystem::equivalent(attached(), otherPath));
}

struct EarlierInventoryFile : ::testing::Test {
    test::TempFolder folder{"chd"};
    std::string path = folder.file("2006.CHD");

    // Tables as earlier versions made them: every text with our collation and length check.
    void SetUp() override {
        CDaoDatabase db(path, CDaoDatabase::OpenMode::Create);
        for (const char* sql :
             {"Create Table GdDir(Yw Char(50),GNo Char(50),PTT Char(50),TT Char(50),Cer Char(50),"
              "Extra Char(8))",
              "Create Table P3(YW Char(50),GNO Char(50),PTT Char(50),MY Double)",
              "Create Table CH(KNO Char(50),NA Char(50))"})
            db.execute(sql, platform::dbFailOnError);
        db.execute("Insert Into GdDir(Yw,GNo,PTT,TT,Cer,Extra) Values('0','000001','03','','','甲乙')",
                   platform::dbFailOnError);
        ASSERT_NE(Schema(db).find("GBK"), std::string::npos);
    }
};

TEST_F(EarlierInventoryFile, IsRebuiltPlainWithItsRowsAndIndexed) {
    {
        CDaoDatabase db(path);
        UpgradeInventoryFile(db);
        const std::string schema = Schema(db);
        EXPECT_EQ(schema.find("GBK"), std::string::npos);
        EXPECT_EQ(schema.find("Len("), std::string::npos);
        EXPECT_NE(schema.find("GdDir_Yw_GNo"), std::string::npos);
        EXPECT_EQ(GetSqlText(&db, "Select GNo||Extra From GdDir"), "000001甲乙");
    }
    PlainClient client(path);
    EXPECT_EQ(client.Run("Insert Into GdDir(Yw,GNo,PTT,Extra) Values('0','000002','03','丙')"), "");
    EXPECT_EQ(client.Run("Insert Into CH(KNO,NA) Values('01','原料')"), "");
}

// The inventory program's own index and triggers on a rebuilt table, and its trigger on another table
// that names it, come through the rebuild as they were and go on working.
TEST_F(EarlierInventoryFile, KeepsAnotherProgramsIndexesAndTriggers) {
    const char* outside[] = {
        "Create Index GdDir_Cer_Outside On GdDir(Cer)",
        "Create Trigger GdDir_Counted After Insert On GdDir Begin Insert Into CH(KNO,NA) "
        "Values(new.GNo,'单据'); "
        "End",
        "Create Trigger CH_Marks After Delete On CH Begin Update GdDir Set Cer='删' Where GNo=old.KNO; End",
    };
    const auto definitions = [](CDaoDatabase& db) {
        return GetSqlText(&db,
                          "Select Group_Concat(name||':'||sql,';') From (Select name,sql From sqlite_master "
                          "Where name In ('GdDir_Cer_Outside','GdDir_Counted','CH_Marks') Order By name)");
    };
    {
        CDaoDatabase db(path);
        for (const char* sql : outside)
            ASSERT_EQ(sqlite3_exec(db.handle(), sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        const std::string before = definitions(db);
        UpgradeInventoryFile(db);
        EXPECT_EQ(Schema(db).find("GBK"), std::string::npos);
        EXPECT_EQ(definitions(db), before);
        EXPECT_EQ(GetSqlText(&db, "Pragma integrity_check"), "ok");
    }
    PlainClient client(path);
    EXPECT_EQ(client.Run("Insert Into GdDir(Yw,GNo,PTT,Cer) Values('0','000002','03','')"), "");
    EXPECT_EQ(client.Run("Delete From CH Where KNO='000002'"), "");
    CDaoDatabase db(path);
    EXPECT_EQ(GetSqlText(&db, "Select Cer From GdDir Where GNo='000002'"), "删");
    EXPECT_EQ(
        GetSqlLong(&db, "Select Count(*) From pragma_index_list('GdDir') Where name='GdDir_Cer_Outside'"), 1);
}

// Another program reading the file keeps the upgrade from writing: the user reads the lock sentence,
// the file stays as it was, and the refusal reaches the caller.
// The upgrade itself says nothing: its callers tell a held file from one they cannot open.
TEST_F(EarlierInventoryFile, AnotherProgramsReadRefusesTheUpgradeAndLeavesTheFile) {
    platform::ScopedScriptedPrompt prompt;
    CDaoDatabase db(path);
    const std::string before = Schema(db);
    {
        test::OtherProgram reader(path);
        ASSERT_EQ(reader.run("BEGIN; SELECT COUNT(*) FROM sqlite_master"), "ok,3");
        db.setBusyTimeout(50);
        try {
            UpgradeInventoryFile(db);
            ADD_FAILURE() << "the upgrade went through another program's read";
        } catch (const platform::SqlError& error) {
            EXPECT_TRUE(platform::heldByAnotherConnection(error));
        }
    }
    EXPECT_TRUE(prompt.texts().empty());
    EXPECT_EQ(Schema(db), before);
    EXPECT_EQ(GetSqlText(&db, "Select GNo||Extra From GdDir"), "000001甲乙");
}

TEST_F(EarlierInventoryFile, AFailingRebuildLeavesTheFileAsItWas) {
    CDaoDatabase db(path);
    // The rebuild of P3 meets a table in its way, after GdDir was rebuilt.
    db.execute("Create Table P3_plain(x)", platform::dbFailOnError);
    const std::string before = Schema(db);
    EXPECT_THROW(UpgradeInventoryFile(db), platform::SqlError);
    EXPECT_EQ(Schema(db), before);
    EXPECT_EQ(GetSqlText(&db, "Select GNo||Extra From GdDir"), "000001甲乙");
}

}  // namespace
}  // namespace generatortest
