// Failures a user meets outside the program (a full disk, a damaged, foreign, missing or read-only
// file) are told in Chinese as what they are, and a transaction the engine ended by itself leaves the
// wrapper in step instead of a second error that hides the first.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <functional>

#include "common/temp_folder.h"
#include "platform/database.h"
#include "platform/refusable_write.h"

using namespace platform;

namespace {

constexpr const char* kUndone = "本次修改未能保存，已撤销：";

std::int64_t pragma(Database& db, const std::string& name) {
    Statement st(db, "PRAGMA " + name);
    return st.step() ? st.int64(0) : -1;
}

// Rows added until the file, held to the pages it has, takes no more.
void FillUp(Database& db) {
    PragmaScope quick(db, "synchronous", 0);  // one row at a time, without waiting for the disk
    db.execute("PRAGMA max_page_count=" + std::to_string(pragma(db, "page_count")), dbFailOnError);
    for (int i = 0;; ++i) {
        try {
            db.execute("Insert Into T Values(?)", {std::string_view("满满的一行文字")});
        } catch (const SqlError& error) {
            ASSERT_EQ(error.code() & 0xFF, SQLITE_FULL) << error.what();
            return;
        }
        ASSERT_LT(i, 100000);
    }
}

// The engine's error of an action, or a failure of the test when there was none.
SqlError errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const SqlError& error) {
        return error;
    }
    ADD_FAILURE() << "no error";
    return SqlError("", {});
}

struct EngineFailure : ::testing::Test {
    test::TempFolder dir;
    std::string path = dir.file("2006.yqd");
    Database db{path, Database::OpenMode::Create};
    void SetUp() override { db.execute("Create Table T (NA Text)", dbFailOnError); }
};

TEST_F(EngineFailure, AFullFileIsToldAsFullAndItsUnitOfWorkLeavesNothing) {
    FillUp(db);
    Statement count(db, "Select Count(*) From T");
    ASSERT_TRUE(count.step());
    const std::int64_t before = count.int64(0);
    count.reset();
    {
        Transaction outer(db);
        Transaction inner(db);
        const SqlError full = errorOf([&] {
            for (int i = 0; i < 1000; ++i)
                db.execute("Insert Into T Values(?)", {std::string_view("又一行")});
        });
        EXPECT_EQ(sqlErrorText(full),
                  std::string(kUndone) + "磁盘已满（或数据文件已达到其容许的大小），数据文件不能再写入！");
        inner.rollback();  // whether the engine ended the transaction or not: no second error
    }
    EXPECT_EQ(db.transactionDepth(), 0);
    ASSERT_TRUE(count.step());
    EXPECT_EQ(count.int64(0), before);
}

// The engine ends the whole transaction by itself on some failures (a full disk in the middle of a
// statement, an I/O error): rollback then has nothing to do, and a commit says the work is gone.
TEST_F(EngineFailure, ATransactionTheEngineEndedIsEndedForTheWrapperToo) {
    {
        Transaction outer(db);
        Transaction inner(db);
        db.execute("Insert Into T Values('甲')", dbFailOnError);
        ASSERT_EQ(sqlite3_exec(db.handle(), "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_NO_THROW(inner.rollback());
        EXPECT_EQ(db.transactionDepth(), 0);
        const SqlError lost = errorOf([&] { outer.commit(); });
        EXPECT_TRUE(std::string(lost.what()).starts_with(kUndone)) << lost.what();
        EXPECT_FALSE(outer.active());
    }
    {
        Transaction work(db);
        db.execute("Insert Into T Values('乙')", dbFailOnError);
        ASSERT_EQ(sqlite3_exec(db.handle(), "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_THROW(work.commit(), SqlError);
    }
    Transaction after(db);
    db.execute("Insert Into T Values('丙')", dbFailOnError);
    after.commit();
    Statement rows(db, "Select group_concat(NA) From T");
    ASSERT_TRUE(rows.step());
    EXPECT_EQ(rows.text(0), "丙");
}

TEST_F(EngineFailure, EachKindOfFileFailureHasItsOwnSentence) {
    const std::string foreign = dir.file("2007.yqd");
    std::ofstream(foreign) << std::string(4096, 'x');
    db.execute("Insert Into T Values('甲')", dbFailOnError);
    const std::string damaged = dir.file("2008.yqd");
    {
        Database d(damaged, Database::OpenMode::Create);
        d.execute("Create Table T (NA Text)", dbFailOnError);
        d.execute("Insert Into T Values('甲')", dbFailOnError);
    }
    {
        std::fstream page(damaged, std::ios::in | std::ios::out | std::ios::binary);
        page.seekp(4096);  // the table's own page
        page << std::string(64, '\xFF');
    }
    struct Case {
        const char* label;
        std::function<void()> action;
        const char* reason;
    };
    const Case cases[] = {
        {"a folder that does not exist",
         [&] { Database(dir.file("无此文件夹/2006.yqd"), Database::OpenMode::Create); },
         "打不开数据文件（文件不存在，或没有访问它的权限）！"},
        {"a file that is no database", [&] { Database{foreign}; }, "该文件不是数据库文件，或已损坏！"},
        {"a damaged file",
         [&] {
             Database d(damaged);
             d.execute("Select * From T", dbFailOnError);
         },
         "数据文件已损坏！"},
        {"a file only to be read",
         [&] {
             db.execute("PRAGMA query_only=1", dbFailOnError);
             db.execute("Insert Into T Values('乙')", dbFailOnError);
         },
         "数据文件是只读的（或其所在文件夹不允许写入），不能写入！"},
        {"a missing file", [&] { Database{dir.file("1999.yqd")}; }, "数据库文件“@1999.yqd”不存在！"},
        {"a file that is there already", [&] { Database(path, Database::OpenMode::Create); },
         "数据库文件“@2006.yqd”已存在！"},
        {"a table that is not there", [&] { db.fields("无此表"); }, "数据表“无此表”不存在！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string reason = c.reason;
        if (const auto at = reason.find('@'); at != std::string::npos)
            reason.replace(at, 1, dir.path() + "/");
        const SqlError error = errorOf(c.action);
        EXPECT_EQ(sqlErrorReason(error), reason) << error.what();
        EXPECT_EQ(sqlErrorText(error), kUndone + reason);
    }
}

// A write whose caller reads 0 rows as "taken" or "not stored": only the table's own refusal of the values
// answers so, and the transaction goes on; every other failure is an error the caller passes on.
TEST_F(EngineFailure, AWriteUnlessRefusedAnswersNoRowOnlyForARefusal) {
    const auto write = [&](const char* sql) { return executeUnlessRefused(db, sql, dbDenyWrite); };
    db.execute("Create Table K (NA Text Check(Length(NA)<=4) Unique)", dbFailOnError);
    db.execute("Insert Into K Values('甲')", dbFailOnError);
    for (const char* refused : {"Insert Into K Values('甲')", "Insert Into K Values('一二三四五')",
                                "Update K Set NA='一二三四五'"}) {
        SCOPED_TRACE(refused);
        Transaction work(db);
        EXPECT_EQ(write(refused), 0);
        EXPECT_EQ(write("Insert Into K Values('乙')"), 1);
        work.commit();
        db.execute("Delete From K Where NA='乙'", dbFailOnError);
    }

    Database other(path);
    struct Case {
        const char* label;
        std::function<void()> write;
        int code;
    };
    const Case cases[] = {
        {"another program's lock",
         [&] {
             other.beginTrans();
             db.setBusyTimeout(0);
             write("Insert Into K Values('乙')");
         },
         SQLITE_BUSY},
        {"a file only to be read",
         [&] {
             db.execute("PRAGMA query_only=1", dbFailOnError);
             write("Insert Into K Values('乙')");
         },
         SQLITE_READONLY},
        {"a refusal that ended the whole transaction",
         [&] {
             Transaction work(db);
             write("Insert Or Rollback Into K Values('甲')");
         },
         SQLITE_CONSTRAINT},
        {"a full file",
         [&] {
             FillUp(db);
             write("Insert Into T Values('满满的一行文字')");
         },
         SQLITE_FULL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(errorOf(c.write).code() & 0xFF, c.code);
        EXPECT_EQ(db.transactionDepth(), 0);
        if (other.transactionDepth() > 0) other.rollback();
        db.execute("PRAGMA query_only=0", dbFailOnError);
    }
    Statement rows(db, "Select group_concat(NA) From K");
    ASSERT_TRUE(rows.step());
    EXPECT_EQ(rows.text(0), "甲");
}

}  // namespace
