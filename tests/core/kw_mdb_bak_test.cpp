/*
 * Exercises the table dump: WriteFile turns a database into one binary file, and ReadFile probes
 * it, reads its header, restores it or imports it. The fixture opens a year file through the
 * application, whose year, unit and operator go into the dump's header, and keeps the dumped
 * tables in a separate database. Helpers build dump bytes by hand, so tests can check the format
 * exactly and feed in damaged files. The later tests cover refused rows, a full disk, a save by
 * another program during the dump, the steps of code changes, and NULL texts.
 */
#include "core/kw_mdb_bak.h"
#include "common/query_rows.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/file_size_limit.h"
#include "common/other_program.h"
#include "common/temp_folder.h"
#include "core/code_moves.h"
#include "core/core_test_app.h"
#include "platform/database.h"
#include "platform/gbk.h"
#include "platform/scripted_prompt.h"

namespace {

// The tables of the dumped database, created in this order.
void MakeTables(CDaoDatabase* db) {
    // The column kinds are mixed and Zeta is created before the system tables, so the dump's own
    // ordering of columns and tables shows in the results.
    db->execute("Create Table Zeta (N Long, S Text, D Double, I Short)", platform::dbFailOnError);
    db->execute("Create Table SysTab (Y Long)", platform::dbFailOnError);
    db->execute("Create Table KwReportSQL (Q Char(10))", platform::dbFailOnError);
    db->execute("Create Table SysCsTab (CS Long, CSVAL Char(200))", platform::dbFailOnError);
}

class DumpApp : public coretest::CoreApp {
  public:
    // A load rebuilds the tables through this call and takes their column types from here, not
    // from the dump. It must make the same four tables as the fixture, or the table counts would
    // differ and a restore would ask.
    void CreateSystemTables(CDaoDatabase* db) override {
        MakeTables(db);
        if (indexed) db->execute("Create Index ZetaS On Zeta(S)", platform::dbFailOnError);
    }
    int GetProgramKind() const override { return kind; }
    // Written into the dump's header, and compared with this application's value when a dump is
    // read.
    int kind = 4;
    bool indexed = false;  // the system tables come with a plain index
};

class TableDump : public ::testing::Test {
  protected:
    void SetUp() override {
        coretest::MakeYearFile(dir.file("2006.yqd"), 2006, {{"101", "管理员", {}}});
        // The data file has to be open before a dump is written, since the header takes its year
        // and operator from it.
        ASSERT_TRUE(app.GetDataFile().Open(dir.file("2006.yqd"), "101", false, "yqd"));
        db = std::make_unique<CDaoDatabase>(dir.file("data.db"), CDaoDatabase::OpenMode::Create);
        MakeTables(db.get());
        // The row holds a quote, trailing spaces, a fraction with no exact binary form and a
        // negative short; the next one adds a double too large for a 64-bit integer.
        db->execute("Insert Into Zeta Values(7, 'it''s 甲  ', 0.1, -3)", platform::dbFailOnError);
        db->execute("Insert Into Zeta Values(-1, '乙', 1e19, 2)", platform::dbFailOnError);
        db->execute("Insert Into SysTab Values(2006)", platform::dbFailOnError);
    }

    std::string Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void WriteOld(const std::string& path) { std::ofstream(path, std::ios::binary) << "old dump"; }
    // The dump files in the folder, a temporary one beside the dump included.
    std::vector<std::string> DumpFolder() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            if (entry.path().filename().string().starts_with("dump"))
                names.push_back(entry.path().filename().string());
        return names;
    }
    std::vector<std::string> Rows(const std::string& sql) { return test::JoinedRows(*db, sql); }

    // Declared first so that it goes last: the connections in the members below are closed before
    // their files are removed.
    test::TempFolder dir;
    platform::ScopedScriptedPrompt prompt;
    DumpApp app;
    std::unique_ptr<CDaoDatabase> db;
};

TEST_F(TableDump, FileBeginsWithTheSignatureAndHoldsTheSystemTablesFirst) {
    // The system tables have an order of their own: SysCsTab comes before KwReportSQL although it
    // was created after it.
    EXPECT_EQ(CKwMDBBak(db.get()).GetTableList(),
              (std::vector<std::string>{"SysTab", "SysCsTab", "KwReportSQL", "Zeta"}));
    const std::string path = dir.file("dump.bak");
    ASSERT_TRUE(CKwMDBBak(db.get()).WriteFile(path));
    const std::string bytes = Bytes(path);
    // The first byte is the length prefix, 9, and the nine signature bytes follow it.
    EXPECT_EQ(bytes.substr(0, 10), std::string("\x09\x02\x03\x06\x04\x08\x1B\x15\x10\x07", 10));
    // The head of a table: long columns, then doubles, then texts; an empty table still has its block.
    EXPECT_NE(bytes.find("Zeta(N,I,D,S)"), std::string::npos);
    EXPECT_NE(bytes.find("KwReportSQL(Q)"), std::string::npos);
    EXPECT_LT(bytes.find("SysTab(Y)"), bytes.find("SysCsTab(CS,CSVAL)"));
}

TEST_F(TableDump, ProbeTellsADumpFromAnyOtherFile) {
    const std::string path = dir.file("dump.bak");
    ASSERT_TRUE(CKwMDBBak(db.get()).WriteFile(path));
    const std::string shortFile = dir.file("short");
    // Four bytes of a right beginning are not enough; the probe needs the whole signature.
    std::ofstream(shortFile, std::ios::binary) << std::string("\x09\x02\x03\x06", 4);
    // A probe works on an object without a database, because it looks only at the file.
    EXPECT_TRUE(CKwMDBBak().ReadFile(path, CKwMDBBak::kProbe));
    EXPECT_FALSE(CKwMDBBak().ReadFile(shortFile, CKwMDBBak::kProbe));
    EXPECT_FALSE(CKwMDBBak().ReadFile(dir.file("2006.yqd"), CKwMDBBak::kProbe));
}

TEST_F(TableDump, RestoreRebuildsTheRowsExactly) {
    const std::string path = dir.file("dump.bak");
    ASSERT_TRUE(CKwMDBBak(db.get()).WriteFile(path));
    // Added after the dump, so it must be gone afterwards: a restore replaces the rows and does
    // not merge them.
    db->execute("Insert Into SysTab Values(1999)", platform::dbFailOnError);
    CKwMDBBak restore(db.get());
    ASSERT_TRUE(restore.ReadFile(path, CKwMDBBak::kRestore));
    EXPECT_EQ(restore.GetYear(), 2006);
    EXPECT_EQ(restore.GetOperator(), "管理员(101)");
    // The table counts agree and no row was refused, so there was nothing to ask.
    EXPECT_TRUE(prompt.texts().empty());
    EXPECT_EQ(Rows("Select Y From SysTab"), std::vector<std::string>{"2006"});
    // A quote inside a text and every digit of a double survive; a double beyond 10^18 is kept too.
    EXPECT_EQ(Rows("Select N, I, S From Zeta Order By N"),
              (std::vector<std::string>{"-1|2|乙", "7|-3|it's 甲"}));
    // The doubles are read as numbers and compared exactly, so no text formatting can hide a lost
    // digit.
    platform::Statement doubles(*db, "Select D From Zeta Order By N");
    ASSERT_TRUE(doubles.step());
    EXPECT_EQ(doubles.real(0), 1e19);
    ASSERT_TRUE(doubles.step());
    EXPECT_EQ(doubles.real(0), 0.1);
}

// Little-endian items as the dump writes them.
std::string Le32(std::uint32_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
            static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
}
// Good only for fewer than 255 bytes, where one byte holds the length; longer texts need another
// prefix. The length counts encoded bytes, not characters.
std::string Prefixed(const std::string& gbk) {
    return static_cast<char>(gbk.size()) + gbk;
}

// A text behind the long length prefix, with the length it declares.
std::string LongPrefixed(const std::string& bytes, std::uint32_t declared) {
    return std::string("\xFF\xFF\xFF", 3) + Le32(declared) + bytes;
}

// A block as the dump writes it: head, the three column counts with their sum, the row count, rows.
std::string Block(const std::string& head, std::uint32_t nL, std::uint32_t nD, std::uint32_t nT,
                  std::uint32_t rows, const std::string& data = {}) {
    return Prefixed(head) + Le32(nL + nD + nT) + Le32(nL) + Le32(nD) + Le32(nT) + Le32(rows) + data;
}

TEST_F(TableDump, ADamagedDumpIsRefusedAndChangesNothing) {
    const std::string good = dir.file("good.bak");
    ASSERT_TRUE(CKwMDBBak(db.get()).WriteFile(good));
    const std::string bytes = Bytes(good);
    const std::size_t firstBlock = bytes.find(Prefixed("SysTab(Y)"));
    ASSERT_NE(firstBlock, std::string::npos);
    // The four bytes before the first block are the table count. They are cut off here so that
    // each case can supply its own behind a valid header.
    const std::string header = bytes.substr(0, firstBlock - 4);
    const std::string unitStart = Prefixed(platform::toGb18030(CKwMDBBak(db.get()).GetUnit()));
    // The search starts at 10 to step over the prefixed signature.
    const std::size_t unitAt = header.find(unitStart, 10);
    ASSERT_NE(unitAt, std::string::npos);

    std::string wideHead = "Zeta(N";
    // The head grows to 6 + 200000 + 1 = 200007 bytes, and its declared length is true, so only
    // its contents can get it refused.
    for (int i = 0; i < 100000; ++i)
        wideHead += ",N";
    wideHead += ")";
    struct Case {
        const char* name;
        std::string file;
    };
    // Each case but the last pairs the valid header with one wrong value, so the refusal comes
    // from the table part; the last cuts three bytes off a good dump.
    const Case cases[] = {
        {"a head of 200 KB", header + Le32(1) +
                                 LongPrefixed(wideHead, static_cast<std::uint32_t>(wideHead.size())) +
                                 Le32(1) + Le32(1) + Le32(0) + Le32(0) + Le32(0)},
        {"a head that is not one", header + Le32(1) + Block("Zeta(N);Drop(X)", 1, 0, 0, 0)},
        {"a negative column count", header + Le32(1) + Block("SysTab(Y)", 0xFFFFFFFFu, 2, 0, 1, Le32(1))},
        {"counts whose sum overflows", header + Le32(1) + Block("SysTab(Y)", 0x7FFFFFFFu, 0x7FFFFFFFu, 3, 1)},
        {"counts that miss the head", header + Le32(1) + Block("SysTab(Y)", 2, 0, 0, 1, Le32(1) + Le32(2))},
        {"more rows than bytes", header + Le32(1) + Block("SysTab(Y)", 1, 0, 0, 0x7FFFFFFFu, Le32(1))},
        {"a negative row count", header + Le32(1) + Block("SysTab(Y)", 1, 0, 0, 0xFFFFFFFFu)},
        {"a text of 4 GB",
         header + Le32(1) + Block("KwReportSQL(Q)", 0, 0, 1, 1, LongPrefixed("x", 0xFFFFFFFFu))},
        {"a negative table count", header + Le32(0xFFFFFFFFu)},
        {"more tables than bytes", header + Le32(0x7FFFFFFFu) + Block("SysTab(Y)", 1, 0, 0, 0)},
        {"cut inside a row", bytes.substr(0, bytes.size() - 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("damaged.bak");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.file;
        // Import is the mode that accepts the most headers, so the damage itself has to stop it.
        EXPECT_FALSE(CKwMDBBak(db.get()).ReadFile(path, CKwMDBBak::kImport));
        EXPECT_EQ(prompt.lastText(), "打开文档失败。");
        // The rows are compared after each refusal, because a load that failed halfway must not
        // have emptied or filled a table.
        EXPECT_EQ(Rows("Select Y From SysTab"), std::vector<std::string>{"2006"});
        EXPECT_EQ(Rows("Select Count(*) From Zeta"), std::vector<std::string>{"2"});
    }

    // The backup dialog reads only the header of each dump it lists: a unit name declared 4 GB long
    // is refused there too.
    const std::string path = dir.file("damaged.bak");
    // The file ends right after a unit name of one byte that declares almost 4 GB, so the length
    // has to be checked against what is left of the file before it is used.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        << header.substr(0, unitAt) + LongPrefixed("x", 0xFFFFFFF0u);
    EXPECT_FALSE(CKwMDBBak(db.get()).ReadFile(path, CKwMDBBak::kHeader));
    EXPECT_EQ(prompt.lastText(), "打开文档失败。");
}

TEST_F(TableDump, TinyDumpHasTheseBytes) {
    auto tiny = std::make_unique<CDaoDatabase>(dir.file("tiny.db"), CDaoDatabase::OpenMode::Create);
    tiny->execute("Create Table SysTab (Y Long, D Double, S Char(10))", platform::dbFailOnError);
    tiny->execute("Create Table Empty (X Long)", platform::dbFailOnError);
    tiny->execute("Insert Into SysTab Values(5, 1.5, '甲 ')", platform::dbFailOnError);
    // The object is kept, as the expected bytes below need the same time, source name and operator
    // that it wrote.
    CKwMDBBak dump(tiny.get());
    const std::string path = dir.file("tiny.bak");
    ASSERT_TRUE(dump.WriteFile(path));
    const std::string gbkUnit = platform::toGb18030(dump.GetUnit());
    // The header holds, in this order, signature, source name, program kind, year, unit, operator,
    // time and the number of tables. The texts of the last group are converted to GB18030 before
    // their length is taken.
    std::string expected = Prefixed(CKwMDBBak::ExpectedSignature()) + Prefixed(dump.GetSourceName()) +
                           Le32(4) + Le32(2006) + Prefixed(gbkUnit) +
                           Prefixed(platform::toGb18030(dump.GetOperator())) +
                           Prefixed(platform::toGb18030(dump.GetTime())) + Le32(2);
    // The head is followed by five numbers: three columns in all, then one long, one double, one
    // text, and one row.
    expected += Prefixed("SysTab(Y,D,S)") + Le32(3) + Le32(1) + Le32(1) + Le32(1) + Le32(1);
    // The row holds 5 in four bytes, then 1.5 as a little-endian double, whose bits are 3FF8
    // followed by zeros, then the text cut to one character of two bytes.
    expected += Le32(5) + std::string("\x00\x00\x00\x00\x00\x00\xF8\x3F", 8) + Prefixed("\xBC\xD7");
    // A table without rows still writes its head and counts and ends there.
    expected += Prefixed("Empty(X)") + Le32(1) + Le32(1) + Le32(0) + Le32(0) + Le32(0);
    EXPECT_EQ(Bytes(path), expected);
}

// Up to 254 one byte holds the length. From 255 a byte FF comes first and two bytes follow, so 255
// is FF FF 00. From 0xFFFE both of those are FF as well and the length takes four more bytes.
// Moving a boundary would make existing dumps unreadable.
TEST_F(TableDump, LengthPrefixesAtTheirBoundaries) {
    struct Case {
        std::size_t length;
        std::string prefix;
    };
    const Case cases[] = {
        {0, std::string("\x00", 1)},
        {254, "\xFE"},
        {255, std::string("\xFF\xFF\x00", 3)},
        {0xFFFD, "\xFF\xFD\xFF"},
        {0xFFFE, std::string("\xFF\xFF\xFF\xFE\xFF\x00\x00", 7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        db->execute("Delete From Zeta", platform::dbFailOnError);
        // Plain ASCII keeps bytes and characters equal, so the column's length can be compared
        // with the length of the case.
        const std::string text = "Q" + std::string(c.length ? c.length - 1 : 0, 'x');
        const std::string stored = c.length ? text : std::string();
        db->execute("Insert Into Zeta Values(1, ?, 2.0, 3)", {stored});
        const std::string path = dir.file("long.bak");
        ASSERT_TRUE(CKwMDBBak(db.get()).WriteFile(path));
        EXPECT_NE(Bytes(path).find(c.prefix + stored), std::string::npos);
        ASSERT_TRUE(CKwMDBBak(db.get()).ReadFile(path, CKwMDBBak::kRestore));
        EXPECT_EQ(Rows("Select Length(S) From Zeta"), std::vector<std::string>{std::to_string(c.length)});
    }
}

TEST_F(TableDump, RestoreKeepsEveryDigitAndQuotes) {
    db->execute("Delete From Zeta", platform::dbFailOnError);
    // The value is bound and not parsed as SQL, so both doubled quotes are really in the text and
    // a restore must not merge them.
    db->execute("Insert Into Zeta Values(1, ?, 123456789.012345, 0)", {"O'Brien''s"});
    db->execute("Insert Into Zeta Values(2, 'x', -2.5e300, 0)", platform::dbFailOnError);
    const std::string path = dir.file("digits.bak");
    ASSERT_TRUE(CKwMDBBak(db.get()).WriteFile(path));
    ASSERT_TRUE(CKwMDBBak(db.get()).ReadFile(path, CKwMDBBak::kRestore));
    platform::Statement st(*db, "Select D, S From Zeta Order By N");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.real(0), 123456789.012345);
    EXPECT_EQ(st.text(1), "O'Brien''s");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.real(0), -2.5e300);
}

TEST_F(TableDump, HeaderChecksDependOnTheMode) {
    const std::string path = dir.file("dump.bak");
    ASSERT_TRUE(CKwMDBBak(db.get()).WriteFile(path));
    struct Case {
        const char* name;
        int kind;
        int mode;
        bool read;
    };
    const Case cases[] = {
        {"same kind, header", 4, CKwMDBBak::kHeader, true},
        {"other kind, header", 5, CKwMDBBak::kHeader, false},
        {"other kind, restore", 5, CKwMDBBak::kRestore, false},
        {"other kind, import", 5, CKwMDBBak::kImport, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The kind changes only after the dump was written with 4, so 5 is a dump of another
        // program kind. Import takes it; header and restore do not.
        app.kind = c.kind;
        EXPECT_EQ(CKwMDBBak(db.get()).ReadFile(path, c.mode), c.read);
    }
}

TEST_F(TableDump, RestoreOfAnotherTableCountAsksFirst) {
    const std::string path = dir.file("dump.bak");
    ASSERT_TRUE(CKwMDBBak(db.get()).WriteFile(path));
    // The database now has five tables against the dump's four. The question has to come before
    // any change, as No must leave everything in place.
    db->execute("Create Table Extra (X Long)", platform::dbFailOnError);
    prompt.queueAnswer(platform::Answer::No);
    EXPECT_FALSE(CKwMDBBak(db.get()).ReadFile(path, CKwMDBBak::kRestore));
    EXPECT_EQ(prompt.lastText(), "备份集中的表数目与当前数据文件中的表数目不一致，还要恢复吗？");
    EXPECT_EQ(Rows("Select Count(*) From Extra"), std::vector<std::string>{"0"}) << "nothing was touched";
}

TEST_F(TableDump, ATableWithAnotherColumnTypeStopsTheDumpAndKeepsTheOldFile) {
    // The table has no rows: the type of the column alone stops the dump.
    db->execute("Create Table Dated (T DateTime)", platform::dbFailOnError);
    WriteOld(dir.file("dump.bak"));
    EXPECT_FALSE(CKwMDBBak(db.get()).WriteFile(dir.file("dump.bak")));
    EXPECT_EQ(prompt.lastText(), "Dated表中有无效的栏，备份失败！");
    EXPECT_EQ(Bytes(dir.file("dump.bak")), "old dump");
    // The dump is prepared in a file beside the target, so a refusal must leave neither a changed
    // target nor that file behind.
    EXPECT_EQ(DumpFolder(), std::vector<std::string>{"dump.bak"});
}

TEST_F(TableDump, ADumpCutShortKeepsTheOldFileWhole) {
    const std::string path = dir.file("dump.bak");
    WriteOld(path);
    {
        // The limit holds only within this block; the dump further down needs the room again.
        test::FileSizeLimit limit(64);
        EXPECT_FALSE(CKwMDBBak(db.get()).WriteFile(path));
    }
    EXPECT_EQ(prompt.lastText(), DiskFullText(path));
    EXPECT_EQ(Bytes(path), "old dump");
    EXPECT_EQ(DumpFolder(), std::vector<std::string>{"dump.bak"}) << "no temporary file is left";
    // With room again the dump replaces the old file.
    ASSERT_TRUE(CKwMDBBak(db.get()).WriteFile(path));
    EXPECT_EQ(Bytes(path).substr(0, 10), std::string("\x09\x02\x03\x06\x04\x08\x1B\x15\x10\x07", 10));
}

TEST_F(TableDump, ADumpWhereNoFileCanBeMadeSaysSo) {
    // The folder does not exist, and the dump does not create it.
    EXPECT_FALSE(CKwMDBBak(db.get()).WriteFile(dir.file("missing/dump.bak")));
    EXPECT_EQ(prompt.lastText(), "无效的文件名。");
}

// Loading a dump: a row the table refuses may be skipped at the user's word; a full disk is no row's
// fault and ends the load at once, with the database as it was.
TEST_F(TableDump, ARefusedRowIsAskedAboutAndAFullDiskEndsTheLoad) {
    // The dump holds a value wider than the column of the table the load rebuilds.
    db->execute("Drop Table KwReportSQL", platform::dbFailOnError);
    // The dump is taken from a Text column, but the load rebuilds Q as Char(10). The nine
    // characters take 18 bytes in GBK, and the width is counted in bytes, so the row is refused.
    db->execute("Create Table KwReportSQL (Q Text)", platform::dbFailOnError);
    db->execute("Insert Into KwReportSQL Values('十个字节以上的文本')", platform::dbFailOnError);
    const std::string path = dir.file("dump.bak");
    ASSERT_TRUE(CKwMDBBak(db.get()).WriteFile(path));
    // Yes means going on without the refused row; the load then succeeds and the other tables are
    // complete.
    prompt.queueAnswer(platform::Answer::Yes);
    ASSERT_TRUE(CKwMDBBak(db.get()).ReadFile(path, CKwMDBBak::kRestore));
    ASSERT_EQ(prompt.texts().size(), 1u);
    EXPECT_TRUE(prompt.texts()[0].starts_with("执行下列语句出错：\nInsert Into KwReportSQL"))
        << prompt.texts()[0];
    EXPECT_EQ(Rows("Select Count(*) From Zeta"), std::vector<std::string>{"2"});

    // Rows enough to outgrow a file held to its present pages.
    for (int i = 0; i < 2000; ++i)
        db->execute(
            "Insert Into Zeta Values(" + std::to_string(i) + ", '" + std::string(100, 'x') + "', 0, 0)",
            platform::dbFailOnError);
    ASSERT_TRUE(CKwMDBBak(db.get()).WriteFile(path));
    db->execute("Delete From Zeta", platform::dbFailOnError);
    // Deleting rows only frees pages inside the file. Vacuum gives them back, so the page count
    // read below is that of a nearly empty database.
    db->execute("Vacuum", platform::dbFailOnError);
    // The file held to ever more pages meets the full disk wherever the load is, rows or indexes, until
    // the whole load fits.
    app.indexed = true;
    const int pages = std::stoi(Rows("PRAGMA page_count").front());
    // The loop has no upper bound: it ends with the first limit under which the whole load fits,
    // or with the first failed check.
    for (int limit = pages;; ++limit) {
        SCOPED_TRACE(limit);
        // SQLite then reports a full disk when the file would grow past this many pages, which
        // needs no real disk to fill up.
        db->execute("PRAGMA max_page_count=" + std::to_string(limit), platform::dbFailOnError);
        prompt.clear();
        try {
            if (CKwMDBBak(db.get()).ReadFile(path, CKwMDBBak::kRestore)) break;
            // A refusal that returns false would mean the full disk was swallowed; it has to
            // arrive as an exception.
            ADD_FAILURE() << "a load that failed without a word";
            break;
        } catch (const platform::SqlError& error) {
            // The low byte is SQLite's primary result code, so extended variants of the same error
            // match too.
            EXPECT_EQ(error.code() & 0xFF, SQLITE_FULL) << error.what();
        }
        EXPECT_TRUE(prompt.texts().empty()) << prompt.texts().front();
        // Zero rows was the state before the load, so nothing of the partial load may remain, and
        // no row may have been put to the user.
        EXPECT_EQ(Rows("Select Count(*) From Zeta"), std::vector<std::string>{"0"});
        EXPECT_EQ(Rows("Select Count(*) From KwReportSQL"), std::vector<std::string>{"0"});
        if (HasFailure()) break;
    }
    // The 2 rows from the first restore and the 2000 added ones.
    EXPECT_EQ(Rows("Select Count(*) From Zeta"), std::vector<std::string>{"2002"});
}

}  // namespace

namespace {

// The row count a dump declares for the table whose head (name and columns) is given.
std::uint32_t DumpedRows(const std::string& dump, const std::string& head) {
    const std::size_t at = dump.find(Prefixed(head));
    // No count a test expects equals this value, so a table that is not in the dump cannot pass
    // for an empty one.
    if (at == std::string::npos) return 0xFFFFFFFFu;
    // Steps over the length byte, the head and four numbers of four bytes. For "CerDir(TT,CER)",
    // 14 bytes long, the row count starts at 1 + 14 + 16 = 31 from the block's beginning.
    const std::size_t count = at + 1 + head.size() + 16;
    std::uint32_t rows = 0;
    // Goes from the highest byte down. The cast to unsigned char keeps bytes above 0x7F from
    // spreading their sign.
    for (int i = 3; i >= 0; --i)
        rows = (rows << 8) | static_cast<unsigned char>(dump[count + static_cast<std::size_t>(i)]);
    return rows;
}

}  // namespace

// Another program saves a voucher, header and lines in one unit of work, while the dump is between
// the header table and the lines table. The dump is one state of the file: it holds neither; B's
// save waits for the dump to end and is then in the file.
TEST_F(TableDump, ASaveDuringTheDumpIsWhollyOutsideIt) {
    db->execute("Create Table CerDir (TT Text, CER Text)", platform::dbFailOnError);
    db->execute("Create Table P0 (TT Text, CER Text, MY Double)", platform::dbFailOnError);
    const std::vector<std::string> tables = CKwMDBBak(db.get()).GetTableList();
    const auto cerAt = std::ranges::find(tables, "CerDir");
    const auto p0At = std::ranges::find(tables, "P0");
    ASSERT_TRUE(cerAt != tables.end() && p0At != tables.end());
    // Whichever of the two tables is dumped first; the save is made right after it, when the other
    // is still to come.
    const std::string between = *std::min(cerAt, p0At);

    test::OtherProgram b(db->name());
    // The save runs inside the dump, on the same thread. If B waited for the lock, the dump could
    // not go on to release it until the wait ran out.
    ASSERT_EQ(b.run("PRAGMA busy_timeout=0"), "ok,0");
    std::string told;
    CKwMDBBak dump(db.get());
    dump.m_afterTable = [&](const std::string& table) {
        if (table != between) return;
        // B can begin and insert while the dump reads, but its COMMIT needs the readers gone and
        // fails. SQLite keeps the transaction open after that, so the bare COMMIT below can finish
        // it.
        told = b.run(
            "BEGIN IMMEDIATE; Insert Into CerDir Values('01','收01'); Insert Into P0 "
            "Values('01','收01',100); "
            "Insert Into P0 Values('01','收01',-100); COMMIT");
    };
    const std::string path = dir.file("dump.bak");
    ASSERT_TRUE(dump.WriteFile(path));
    EXPECT_TRUE(told.starts_with("error: ")) << told;  // B's commit waits for the dump
    const std::string bytes = Bytes(path);
    EXPECT_EQ(DumpedRows(bytes, "CerDir(TT,CER)"), 0u);
    // The double comes before the texts in the head, whatever the order in the Create Table.
    EXPECT_EQ(DumpedRows(bytes, "P0(MY,TT,CER)"), 0u);
    EXPECT_EQ(b.run("COMMIT"), "ok") << told;
    EXPECT_EQ(Rows("Select Count(*) From CerDir"), std::vector<std::string>{"1"}) << told;
    EXPECT_EQ(Rows("Select Count(*) From P0"), std::vector<std::string>{"2"});
}

// The steps of the code changes are the live file's, not data: a backup leaves them out, and a restore,
// in this connection or another program's, goes on with them and is a step of its own. A code a window
// typed before it is refused however the restored file's codes change later; one typed after follows.
TEST_F(TableDump, ARestoreGoesOnWithTheStepsOfTheFileItReplaces) {
    const std::string path = dir.file("dump.bak");
    for (const bool another : {false, true}) {
        SCOPED_TRACE(another ? "restored by another program" : "restored on this connection");
        // Both rounds start without recorded steps, so the step numbers below are the same in
        // each.
        db->execute("Drop Table If Exists KwCodeMove", platform::dbFailOnError);
        ASSERT_TRUE(CKwMDBBak(db.get()).WriteFile(path));
        {
            platform::Transaction work(*db);
            code_moves::Note(db.get(),
                             {{code_refs::CodeKind::account, "6602-1", "6602-8", code_refs::Match::subtree}});
            code_moves::Note(db.get(),
                             {{code_refs::CodeKind::account, "6602-3", "6602-1", code_refs::Match::subtree}});
            work.commit();
        }
        // The two notes are steps 1 and 2; a code typed now carries step 2.
        const code_moves::Step typedAt = code_moves::Latest(db.get());
        ASSERT_EQ(typedAt, 2);
        prompt.clear();
        if (another) {
            CDaoDatabase other(db->name());
            ASSERT_TRUE(CKwMDBBak(&other).ReadFile(path, CKwMDBBak::kRestore));
        } else {
            ASSERT_TRUE(CKwMDBBak(db.get()).ReadFile(path, CKwMDBBak::kRestore));
        }
        EXPECT_EQ(prompt.texts(), std::vector<std::string>{});  // the steps are no table to ask about
        // The restore takes step 3 itself, also when another connection made it.
        EXPECT_EQ(code_moves::Latest(db.get()), 3);
        {
            platform::Transaction work(*db);
            code_moves::Note(db.get(),
                             {{code_refs::CodeKind::account, "6602-1", "6602-5", code_refs::Match::subtree}});
            work.commit();
        }
        const code_moves::Since since(db.get(), typedAt);
        // Typed at step 2, before the restore at 3, so the code is refused with an empty text,
        // although step 4 renames that very code.
        EXPECT_EQ(since.Follow(code_refs::CodeKind::account, "6602-1", typedAt), std::string());
        // Typed at step 3, it follows step 4 alone and becomes 6602-5; the older change to 6602-8
        // no longer applies.
        EXPECT_EQ(since.Follow(code_refs::CodeKind::account, "6602-1", 3), std::string("6602-5"));
        // No step after 3 touches this code, and nullopt says that it stands as typed.
        EXPECT_EQ(since.Follow(code_refs::CodeKind::account, "6602-3", 3), std::nullopt);
        EXPECT_EQ(Bytes(path).find("KwCodeMove"), std::string::npos);
    }
}

// A NULL text comes back as NULL, not as an empty text; an older dump's empty text stays empty.
TEST_F(TableDump, ANullTextComesBackAsNull) {
    db->execute("Insert Into Zeta Values(3, Null, 0, 0)", platform::dbFailOnError);
    db->execute("Insert Into Zeta Values(4, '', 0, 0)", platform::dbFailOnError);
    const std::string path = dir.file("dump.bak");
    ASSERT_TRUE(CKwMDBBak(db.get()).WriteFile(path));
    ASSERT_TRUE(CKwMDBBak(db.get()).ReadFile(path, CKwMDBBak::kRestore));
    // Length of NULL is itself NULL and joins as nothing, so row 3 ends in a bare separator while
    // the empty text has length 0.
    EXPECT_EQ(Rows("Select N, S Is Null, Length(S) From Zeta Where N In (3,4) Order By N"),
              (std::vector<std::string>{"3|1|", "4|0|0"}));

    // An older dump wrote the NULL as an empty text, which is what it restores as.
    std::string older = Bytes(path);
    // Row 3 as written: N, I, eight zero bytes for D, then FF 00 00 for the NULL. That is the
    // two-byte form with length 0, which no real text uses, since an empty one is the single byte
    // 00.
    const std::string nullRow = Le32(3) + Le32(0) + std::string(8, '\0') + std::string("\xFF\x00\x00", 3);
    const std::size_t at = older.find(nullRow);
    ASSERT_NE(at, std::string::npos);
    // The replacement is two bytes shorter. That is allowed because a block declares its number of
    // rows, not its size in bytes.
    older.replace(at, nullRow.size(), Le32(3) + Le32(0) + std::string(8, '\0') + Prefixed(""));
    const std::string olderPath = dir.file("older.bak");
    std::ofstream(olderPath, std::ios::binary) << older;
    ASSERT_TRUE(CKwMDBBak(db.get()).ReadFile(olderPath, CKwMDBBak::kRestore));
    EXPECT_EQ(Rows("Select N, S Is Null, Length(S) From Zeta Where N In (3,4) Order By N"),
              (std::vector<std::string>{"3|0|0", "4|0|0"}));
}
