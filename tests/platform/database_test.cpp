#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>

#include "common/temp_folder.h"
#include "platform/database.h"

using namespace platform;

namespace {

long count(Database& db, const std::string& table) {
    Statement st(db, "Select Count(*) From " + table);
    st.step();
    return static_cast<long>(st.int64(0));
}

struct DatabaseTest : ::testing::Test {
    test::TempFolder dir;
    Database db{dir.file("year.yqd"), Database::OpenMode::Create};
    void SetUp() override {
        db.execute("Create Table SUBT (KNO Char(8), NA Char(10), MY Double, N Long)", dbFailOnError);
    }
};

}  // namespace

TEST_F(DatabaseTest, ExecuteOptions) {
    EXPECT_EQ(db.execute("Insert Into SUBT(KNO,NA) Values('101','现金')"), 1);
    // A value longer than the declared GBK width is refused as Jet refused it:
    // with fail-on-error as an exception that changes nothing, without it silently.
    EXPECT_THROW(db.execute("Insert Into SUBT(KNO,NA) Values('102','一二三四五六')", dbFailOnError),
                 SqlError);
    EXPECT_EQ(db.execute("Insert Into SUBT(KNO,NA) Values('102','一二三四五六')"), 0);
    EXPECT_EQ(db.execute("Insert Into SUBT(KNO,NA) Values('102','一二三四五')", dbDenyWrite), 1);
    EXPECT_EQ(count(db, "SUBT"), 2);
    // A statement that cannot be compiled always throws, carrying the statement.
    try {
        db.execute("Insert Into NOSUCH Values(1)");
        FAIL();
    } catch (const SqlError& e) {
        EXPECT_EQ(e.statement(), "Insert Into NOSUCH Values(1)");
    }
    // Text columns compare without regard to case.
    db.execute("Insert Into SUBT(KNO,NA) Values('abc','x')", dbFailOnError);
    EXPECT_EQ(db.execute("Update SUBT Set N=1 Where KNO='ABC'", dbFailOnError), 1);
}

TEST_F(DatabaseTest, TextAfterTheStatementIsRefusedUnlessOnlySemicolonsAndComments) {
    db.execute("Insert Into SUBT(KNO) Values('1')", dbFailOnError);
    // Refused before anything runs, whatever the options, so no caller takes the rest as done.
    for (const char* sql :
         {"Delete From SUBT; Insert Into SUBT(KNO) Values('2')", "Delete From SUBT;Delete From NOSUCH",
          "Delete From SUBT; x", "Delete From SUBT -- a\n;x"}) {
        for (int options : {int(dbNone), int(dbFailOnError)})
            EXPECT_THROW(db.execute(sql, options), SqlError) << sql;
        EXPECT_THROW(db.execute(sql, std::initializer_list<SqlValue>{}), SqlError) << sql;
    }
    EXPECT_EQ(count(db, "SUBT"), 1);
    for (const char* sql : {"Update SUBT Set N=1;", "Update SUBT Set N=2 ; ; ",
                            "Update SUBT Set N=3; -- done\n", "Update SUBT Set N=4 /* a */ ;/* b */"})
        EXPECT_EQ(db.execute(sql, dbFailOnError), 1) << sql;
    Statement st(db, "Select N From SUBT;");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.int64(0), 4);
}

TEST_F(DatabaseTest, NestedRollbackKeepsOuterWork) {
    {
        Transaction outer(db);
        db.execute("Insert Into SUBT(KNO) Values('1')", dbFailOnError);
        {
            Transaction inner(db);
            db.execute("Insert Into SUBT(KNO) Values('2')", dbFailOnError);
        }  // not committed: rolled back
        EXPECT_EQ(db.transactionDepth(), 1);
        outer.commit();
    }
    EXPECT_EQ(count(db, "SUBT"), 1);
    {
        Transaction outer(db);
        db.execute("Insert Into SUBT(KNO) Values('3')", dbFailOnError);
    }
    EXPECT_EQ(count(db, "SUBT"), 1);
    EXPECT_EQ(db.transactionDepth(), 0);
}

TEST_F(DatabaseTest, DenyWriteBlocksASecondWriter) {
    Database other(dir.file("year.yqd"));
    other.setBusyTimeout(0);
    db.beginTrans();
    db.execute("Insert Into SUBT(KNO) Values('1')", dbDenyWrite);
    EXPECT_THROW(other.execute("Insert Into SUBT(KNO) Values('2')", dbFailOnError), SqlError);
    db.commitTrans();
    EXPECT_EQ(other.execute("Insert Into SUBT(KNO) Values('2')", dbFailOnError), 1);
    EXPECT_EQ(count(other, "SUBT"), 2);
}

TEST_F(DatabaseTest, ListsTablesAndFieldsWithJetTypes) {
    db.execute(
        "Create Table T2 (A Short, B Long, C Double, D Char(4), E DateTime, F Memo, G Bit, H Currency)",
        dbFailOnError);
    auto tables = db.tables();
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0].name, "SUBT");
    auto fields = db.fields("t2");
    std::vector<int> types;
    for (const auto& f : fields)
        types.push_back(f.type);
    EXPECT_EQ(types,
              (std::vector<int>{dbInteger, dbLong, dbDouble, dbText, dbDate, dbMemo, dbBoolean, dbCurrency}));
    EXPECT_EQ(fields[3].size, 4);
    EXPECT_THROW(db.fields("missing"), SqlError);
}

// Declared types of a file another program wrote: widths too large for an int, long runs of blanks.
TEST(Database, ReadsHostileDeclaredWidthsWithoutFailing) {
    test::TempFolder dir;
    const std::string path = dir.file("foreign.db");
    const std::string blanks(400000, ' ');
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
        const std::string ddl = "Create Table T(A CHAR(99999999999), B CHAR(" + blanks + "7), C CHAR" +
                                blanks + ", D VARCHAR( 12 ), E TEXT)";
        EXPECT_EQ(sqlite3_exec(raw, ddl.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
    }
    Database db{path, Database::OpenMode::Existing};
    std::vector<int> sizes;
    for (const auto& f : db.fields("T"))
        sizes.push_back(f.size);
    EXPECT_EQ(sizes, (std::vector<int>{INT_MAX, 7, 0, 12, 0}));
}

TEST(Database, RefusesMissingAndForeignFiles) {
    test::TempFolder dir;
    EXPECT_THROW(Database(dir.file("none.yqd")), SqlError);
    FILE* f = fopen(dir.file("junk.yqd").c_str(), "w");
    fputs("Standard Jet DB -- not a database of ours, just text that is long enough", f);
    fclose(f);
    EXPECT_THROW(Database(dir.file("junk.yqd")), SqlError);
}

// Another program reading the file keeps COMMIT from taking the file: the unit of work is rolled
// back, the wrapper knows it has ended, and later statements are neither lost nor refused.
TEST_F(DatabaseTest, FailedCommitRollsBackAndLeavesNoTransactionOpen) {
    db.execute("Insert Into SUBT(KNO) Values('0')", dbFailOnError);
    db.setBusyTimeout(50);
    Database reader(dir.file("year.yqd"));
    {
        Statement reading(reader, "Select KNO From SUBT");
        ASSERT_TRUE(reading.step());  // holds a read lock until reset
        Transaction work(db);
        db.execute("Insert Into SUBT(KNO) Values('1')", dbFailOnError);
        try {
            work.commit();
            FAIL() << "the commit should have failed";
        } catch (const SqlError& e) {
            EXPECT_EQ(e.code() & 0xFF, 5 /* SQLITE_BUSY */);
            EXPECT_NE(std::string(e.what()).find("已撤销"), std::string::npos) << e.what();
        }
        EXPECT_FALSE(work.active());
        EXPECT_EQ(db.transactionDepth(), 0);
    }
    db.execute("Insert Into SUBT(KNO) Values('2')", dbFailOnError);
    Transaction again(db);
    again.commit();
    EXPECT_EQ(count(reader, "SUBT"), 2);  // '0' and '2': the failed unit left nothing behind
}

// The statement cache hands back a compiled statement; a column added in between is seen.
TEST_F(DatabaseTest, CachedStatementSeesASchemaChange) {
    db.execute("Insert Into SUBT(KNO) Values('1')", dbFailOnError);
    auto columns = [&] {
        Statement st(db, "Select * From SUBT");
        st.step();
        return st.columnCount();
    };
    EXPECT_EQ(columns(), 4);
    db.execute("Alter Table SUBT Add Column EXTRA Long", dbFailOnError);
    EXPECT_EQ(columns(), 5);
    // The same text twice at once: the second gets its own statement.
    Statement outer(db, "Select KNO From SUBT");
    ASSERT_TRUE(outer.step());
    Statement inner(db, "Select KNO From SUBT");
    ASSERT_TRUE(inner.step());
    EXPECT_FALSE(outer.step());
    EXPECT_EQ(
        db.execute("Insert Into SUBT(KNO,MY,N) Values(?,?,?)", {std::string("2"), 2.5, std::int64_t{3}}), 1);
    EXPECT_EQ(count(db, "SUBT"), 2);
}

// Statements from outside the program: they read, the hidden column reads as NULL, they stop after
// their steps, and nothing compiled under these rules or before them leaks across the scope's edges.
TEST_F(DatabaseTest, ReadOnlyScopeHidesRefusesAndStops) {
    db.execute("Insert Into SUBT(KNO,NA) Values('101','secret')", dbFailOnError);
    const auto name = [&] {
        Statement st(db, "Select NA From SUBT");
        return st.step() && !st.isNull(0) ? st.text(0) : std::string("NULL");
    };
    EXPECT_EQ(name(), "secret");  // compiled and cached before the scope
    {
        ReadOnlyScope scope(db, {{"subt", "na"}}, 1'000'000);
        EXPECT_EQ(name(), "NULL");
        Statement st(db, "Select KNO From SUBT");
        ASSERT_TRUE(st.step());
        EXPECT_EQ(st.text(0), "101");
        for (const char* write : {"Delete From SUBT", "Update SUBT Set KNO='x'", "Create Table T (X Long)",
                                  "Attach Database ':memory:' As other", "Pragma user_version=3"})
            EXPECT_THROW(db.execute(write, dbFailOnError), SqlError) << write;
        EXPECT_TRUE(scope.refused());
        EXPECT_FALSE(scope.stopped());
        EXPECT_THROW(
            db.execute("Select Count(*) From (With Recursive c(x) As (Select 1 Union All Select x+1 From c) "
                       "Select x From c)",
                       dbFailOnError),
            SqlError);
        EXPECT_TRUE(scope.stopped());
    }
    EXPECT_EQ(name(), "secret");
    EXPECT_EQ(count(db, "SUBT"), 1);
    db.execute("Update SUBT Set KNO='102'", dbFailOnError);
}
