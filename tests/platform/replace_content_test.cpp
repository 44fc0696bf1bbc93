// New content put in a database file's place through the engine: every connection sees it, one that
// read the old content is refused as its next unit of work begins, and another program's lock is
// waited for or refuses the replacement with the file unchanged.
#include <gtest/gtest.h>

#include "common/second_process_lock.h"
#include "common/temp_folder.h"
#include "platform/connection_wait.h"
#include "platform/database.h"
#include "platform/database_replace.h"
#include "platform/sql_error_kind.h"

namespace {

using platform::Database;

std::int64_t Count(Database& db) {
    platform::Statement rows(db, "SELECT COUNT(*) FROM T");
    return rows.step() ? rows.int64(0) : -1;
}

void MakeFile(const std::string& path, int rows) {
    Database db(path, Database::OpenMode::Create);
    db.execute("CREATE TABLE T(A LONG)", platform::dbFailOnError);
    for (int i = 0; i < rows; ++i)
        db.execute("INSERT INTO T VALUES(1)", platform::dbFailOnError);
}

struct ReplaceContent : ::testing::Test {
    test::TempFolder folder{"replace"};
    std::string live = folder.file("2006.yqd");
    std::string built = folder.file("built.yqd");

    void SetUp() override {
        MakeFile(live, 1);
        MakeFile(built, 3);
    }
};

TEST_F(ReplaceContent, EveryConnectionSeesTheNewContentAndAStaleOneCannotCommit) {
    Database importer(live);
    Database other(live);
    ASSERT_EQ(Count(other), 1);
    platform::ReplaceDatabaseContent(importer, built);
    EXPECT_EQ(Count(importer), 3);
    EXPECT_EQ(Count(other), 3);

    // The other connection's save is refused as its unit of work begins, before any of its checks reads
    // the new content (they would refuse for what the import brought), and told why; nothing of it is
    // written.
    bool begun = false;
    try {
        platform::Transaction work(other);
        begun = true;
        other.execute("INSERT INTO T VALUES(2)", platform::dbFailOnError);
        work.commit();
        ADD_FAILURE() << "the stale connection committed";
    } catch (const platform::SqlError& error) {
        EXPECT_STREQ(error.what(),
                     "本次修改未能保存，已撤销：年度数据文件已被导入的标准接口数据替换，请重新登录！");
    }
    EXPECT_FALSE(begun);
    EXPECT_EQ(other.transactionDepth(), 0);
    EXPECT_EQ(Count(importer), 3);
    // The importer's own connection and one opened afterwards work on.
    {
        platform::Transaction work(importer);
        importer.execute("INSERT INTO T VALUES(2)", platform::dbFailOnError);
        work.commit();
    }
    Database later(live);
    {
        platform::Transaction work(later);
        later.execute("INSERT INTO T VALUES(2)", platform::dbFailOnError);
        work.commit();
    }
    EXPECT_EQ(Count(importer), 5);
    // A second replacement is told to a connection opened between the two as well.
    MakeFile(folder.file("again.yqd"), 2);
    platform::ReplaceDatabaseContent(importer, folder.file("again.yqd"));
    EXPECT_THROW(platform::Transaction{later}, platform::SqlError);
    EXPECT_EQ(later.transactionDepth(), 0);
}

TEST_F(ReplaceContent, AnotherProgramsWriteLockRefusesItAndTheFileStaysAsItWas) {
    const platform::ScopedConnectionWait shortWait(200);
    Database importer(live);
    test::SecondProcessLock lock(live);
    ASSERT_TRUE(lock.held());
    try {
        platform::ReplaceDatabaseContent(importer, built);
        ADD_FAILURE() << "replaced under another program's lock";
    } catch (const platform::SqlError& error) {
        EXPECT_TRUE(platform::heldByAnotherConnection(error)) << error.what();
    }
    lock.release();
    EXPECT_EQ(Count(importer), 1);
    platform::ReplaceDatabaseContent(importer, built);  // once the lock is gone
    EXPECT_EQ(Count(importer), 3);
}

}  // namespace
