// A file another program switched to a write-ahead log goes back on the rollback journal when no other
// connection has it open, and stays as it is (still usable) while one does.
#include "platform/journal_mode.h"

#include <gtest/gtest.h>

#include "common/other_program.h"
#include "common/temp_folder.h"
#include "platform/database.h"

namespace {

// The path is built from the folder, so the folder must stay declared first: members are
// initialised in the order of declaration.
struct JournalMode : ::testing::Test {
    test::TempFolder folder{"journal"};
    std::string path = folder.file("2006.yqd");

    void SetUp() override {
        // A local connection, closed when SetUp ends, so each test begins with a file nobody has
        // open.
        platform::Database db(path, platform::Database::OpenMode::Create);
        db.execute("CREATE TABLE T(A LONG)", platform::dbFailOnError);
    }
};

TEST_F(JournalMode, AFileLeftOnAWriteAheadLogIsPutBack) {
    // The write-ahead mode is recorded in the database file itself, so it outlasts the connection
    // that set it. The temporary is gone by the end of this statement, which leaves the connection
    // below alone with the file.
    ASSERT_EQ(test::OtherProgram(path).run("PRAGMA journal_mode=WAL"), "ok,wal");
    platform::Database db(path);
    EXPECT_EQ(platform::journalMode(db), "wal");
    EXPECT_TRUE(platform::leaveWriteAheadLog(db));
    EXPECT_EQ(platform::journalMode(db), "delete");
    EXPECT_FALSE(platform::usesWriteAheadLog(db, "main"));
    EXPECT_TRUE(platform::leaveWriteAheadLog(db));  // nothing to do a second time
    db.execute("INSERT INTO T VALUES(1)", platform::dbFailOnError);
    EXPECT_EQ(test::OtherProgram(path).run("SELECT COUNT(*) FROM T"), "ok,1");
}

TEST_F(JournalMode, AFileAnotherProgramReadsStaysOnItsLogAndWorks) {
    // The first read leaves just an open connection behind; the second also leaves a transaction
    // open, with its view of the table.
    const char* reads[] = {"SELECT COUNT(*) FROM T", "BEGIN; SELECT COUNT(*) FROM T"};
    for (const char* read : reads) {
        SCOPED_TRACE(read);
        test::OtherProgram other(path);
        ASSERT_EQ(other.run("PRAGMA journal_mode=WAL"), "ok,wal");
        ASSERT_EQ(other.run(read), "ok,0");
        platform::Database db(path);
        EXPECT_FALSE(platform::leaveWriteAheadLog(db));
        EXPECT_EQ(platform::journalMode(db), "wal");
        db.execute("INSERT INTO T VALUES(1)", platform::dbFailOnError);
        // Until its transaction ends, the second reader would go on counting 0 rows. After the
        // first read there is nothing to commit, so the result is ignored.
        other.run("COMMIT");  // ends its read where it had one open
        EXPECT_EQ(other.run("SELECT COUNT(*) FROM T"), "ok,1");
        // The next round expects to count 0 again.
        db.execute("DELETE FROM T", platform::dbFailOnError);
    }
}

TEST_F(JournalMode, AnAttachedFileIsNamedByItsSchema) {
    const std::string other = folder.file("2006.CHD");
    { platform::Database(other, platform::Database::OpenMode::Create).execute("CREATE TABLE D(A LONG)"); }
    ASSERT_EQ(test::OtherProgram(other).run("PRAGMA journal_mode=WAL"), "ok,wal");
    platform::Database db(path);
    db.execute("ATTACH DATABASE ? AS chd", {std::string_view(other)});
    // Each attached file has its own journal mode, so main must not be affected by the log of chd.
    EXPECT_EQ(platform::journalMode(db, "main"), "delete");
    EXPECT_TRUE(platform::usesWriteAheadLog(db, "chd"));
    EXPECT_TRUE(platform::leaveWriteAheadLog(db, "chd"));
    EXPECT_EQ(platform::journalMode(db, "chd"), "delete");
}

}  // namespace
