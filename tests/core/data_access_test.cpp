/*
 * Exercises the data access layer on two small databases, src with three rows and dst with the
 * same table left empty. The first tests read src through one-value readers and a recordset bound
 * by column name. The copy tests then move rows from src to dst and check what is skipped, refused
 * or rolled back. The last one holds a read state on src while a second connection tries to write,
 * to show when message boxes appear.
 */
#include <gtest/gtest.h>

#include "common/temp_folder.h"
#include "core/data_access.h"
#include "core/read_state.h"
#include "platform/scripted_prompt.h"

using platform::dbFailOnError;

namespace {

struct DataAccessTest : ::testing::Test {
    // The folder must stay the first member: the two databases take their paths from it when they
    // are initialised, and as members are destroyed in reverse order they close before the folder
    // goes.
    test::TempFolder dir;
    CDaoDatabase src{dir.file("2006.yqd"), CDaoDatabase::OpenMode::Create};
    CDaoDatabase dst{dir.file("2007.yqd"), CDaoDatabase::OpenMode::Create};

    void SetUp() override {
        for (auto* db : {&src, &dst})
            db->execute("Create Table Subt (KNO Char(8), YW Char(2), NA Char(20), MY Double, N Long)",
                        dbFailOnError);
        // The trailing spaces show whether a reader trims, and the ten decimals would be lost by
        // any formatting to six.
        src.execute("Insert Into Subt Values('101','RM','现金  ',0.1234567891,1)", dbFailOnError);
        // KNO 102 occurs twice with different YW, so only the pair of KNO and YW identifies a row.
        src.execute("Insert Into Subt Values('102','RM','O''Brien',2.5,2)", dbFailOnError);
        src.execute("Insert Into Subt Values('102','US','美元户',3,3)", dbFailOnError);
    }
};

}  // namespace

TEST_F(DataAccessTest, OneValueReadersAndTheirDefaults) {
    EXPECT_EQ(GetSqlLong(&src, "Select Count(*) From Subt"), 3);
    EXPECT_EQ(GetSqlLong(&dst, "Select Count(*) From Subt"), 0);
    EXPECT_EQ(GetSqlText(&src, "Select NA From Subt Where KNO='101' And 1=1 Limit 1"),
              "现金");  // own name: Expr1000 is column 0
    // No matching row yields the reader's default, an empty text here and 0.0 for a double. A
    // missing table is different and throws.
    EXPECT_EQ(GetSqlText(&src, "Select Rtrim(NA) From Subt Where KNO='999'"), "");
    EXPECT_EQ(GetSqlDouble(&src, "Select Sum(MY) From Subt Where YW='RM'"), 0.1234567891 + 2.5);
    EXPECT_EQ(GetSqlDouble(&src, "Select MY From Subt Where KNO='999'"), 0.0);
    EXPECT_THROW(GetSqlLong(&src, "Select Count(*) From Missing"), platform::SqlError);
}

TEST_F(DataAccessTest, RecordsetBindsByNameAndExprPosition) {
    // The three numbers are how many long, double and text columns get bound; the name lists below
    // must match them in length.
    KW_Dbset set(1, 1, 2, &src);
    set.m_strLongName = {"n"};
    set.m_strDoubleName = {"MY"};
    set.m_strTextName = {"Expr1003", "kno"};  // the unnamed fourth column, then a column by its name
    set.Open("Select KNO, MY, N, Rtrim(NA) From Subt Order By N");
    std::vector<std::string> seen;
    // m_strValue follows the order of m_strTextName, not of the Select: index 0 is Expr1003, the
    // trimmed name at column 3 counted from 0, and index 1 is kno.
    for (; !set.IsEOF(); set.MoveNext())
        seen.push_back(set.m_strValue[1] + ":" + set.m_strValue[0]);
    EXPECT_EQ(seen, (std::vector<std::string>{"101:现金", "102:O'Brien", "102:美元户"}));
    set.MoveFirst();
    EXPECT_EQ(set.m_lValue[0], 1);
    set.MoveLast();
    EXPECT_EQ(set.GetRecordCount(), 3);
    EXPECT_EQ(set.m_dValue[0], 3.0);

    KW_Dbset bad(1, 0, 0, &src);
    bad.m_strLongName = {"Nothing"};
    // A bound name that the result does not have fails at Open, not at the first read.
    EXPECT_THROW(bad.Open("Select KNO From Subt"), platform::SqlError);
}

TEST_F(DataAccessTest, TableAndFieldTestsIgnoreCase) {
    EXPECT_TRUE(TableExists(&src, "subt"));
    EXPECT_FALSE(TableExists(&src, "P0"));
    EXPECT_TRUE(FieldExists(&src, "SUBT", "kno"));
    EXPECT_FALSE(FieldExists(&src, "Subt", "XX"));
    // For a missing table FieldExists throws instead of answering false, so test the table first
    // where it may be absent.
    EXPECT_THROW(FieldExists(&src, "P0", "KNO"), platform::SqlError);
}

TEST_F(DataAccessTest, CopyTableRowsSkipsExistingKeysAndCopiesExactly) {
    // This row has the key of a source row but other values. Of the three source rows two are
    // therefore added, 1 + 2 = 3, and the old name must survive.
    dst.execute("Insert Into Subt Values('102','RM','旧',9,9)", dbFailOnError);
    std::vector<std::string> status;
    // The lambda captures nothing; the vector reaches it through the context pointer given to
    // CopyTableRows.
    auto record = [](void* ctx, const std::string& keys) {
        static_cast<std::vector<std::string>*>(ctx)->push_back(keys);
    };
    ASSERT_TRUE(CopyTableRows(&src, &dst, "SUBT", {"kno", "YW"}, record, &status));
    // The callback gets the key values, each followed by two spaces, and is called for the skipped
    // row 102 RM as well.
    EXPECT_EQ(status, (std::vector<std::string>{"101  RM  ", "102  RM  ", "102  US  "}));
    EXPECT_EQ(GetSqlLong(&dst, "Select Count(*) From Subt"), 3);
    EXPECT_EQ(GetSqlText(&dst, "Select NA From Subt Where KNO='102' And YW='RM'"), "旧");
    // Doubles keep every digit (no six-decimal formatting on the way).
    EXPECT_EQ(GetSqlDouble(&dst, "Select MY From Subt Where KNO='101'"), 0.1234567891);
}

TEST_F(DataAccessTest, CopyRefusesTablesItCannotCopy) {
    src.execute("Create Table Dated (D DateTime, A Long)", dbFailOnError);
    dst.execute("Create Table Dated (D DateTime, A Long)", dbFailOnError);
    EXPECT_FALSE(CopyTableRows(&src, &dst, "Dated"));
    EXPECT_FALSE(CopyTableRows(&src, &dst, "Missing"));
    // CopyAllTables answers with a message, empty on success, and names the table that failed.
    EXPECT_EQ(CopyAllTables(src.name(), dst.name()), "拷贝表 “Dated” 失败！");
    EXPECT_EQ(CopyAllTables(src.name(), dir.file("none.yqd")), "“" + dir.file("none.yqd") + "” 不存在！");
    EXPECT_EQ(CopyAllTables(dir.file("nosrc.yqd"), dst.name()),
              "打开 “" + dir.file("nosrc.yqd") + "” 失败！");
}

TEST_F(DataAccessTest, CopyAllTablesCopiesEveryUserTable) {
    EXPECT_EQ(CopyAllTables(src.name(), dst.name()), "");
    EXPECT_EQ(GetSqlLong(&dst, "Select Count(*) From Subt"), 3);
}

TEST_F(DataAccessTest, AFailedCopyLeavesTheDestinationAsItWas) {
    dst.execute("Create Table Narrow (KNO Char(8), NA Char(4))", dbFailOnError);
    src.execute("Create Table Narrow (KNO Char(8), NA Char(20))", dbFailOnError);
    src.execute("Insert Into Narrow Values('1','短')", dbFailOnError);
    // Six characters do not fit Char(4), while the row before it does. A count of 0 afterwards
    // proves that the first row was taken back too.
    src.execute("Insert Into Narrow Values('2','这个名字太长')", dbFailOnError);
    EXPECT_FALSE(CopyTableRows(&src, &dst, "Narrow"));
    EXPECT_EQ(GetSqlLong(&dst, "Select Count(*) From Narrow"), 0);
}

// A box that only tells, met while one state of the file is read (a whole export), is shown once the
// reading has ended: shown inside it, it would hold every other program's save until the user read it.
TEST_F(DataAccessTest, ABoxMetWhileOneStateIsReadIsShownOnceTheReadingHasEnded) {
    // This prompt tries a write from another connection at the very moment a box is shown, and
    // records whether the file was free.
    struct AnotherProgramSaves : platform::ScopedScriptedPrompt {
        CDaoDatabase* other = nullptr;
        std::vector<bool> saved;
        platform::Answer show(const platform::Message& message) override {
            // Without a wait a blocked insert fails at once and is recorded as false, instead of
            // stalling the test.
            other->setBusyTimeout(0);
            try {
                other->execute(
                    "Insert Into Subt Values('103','RM','存款',1," + std::to_string(saved.size()) + ")",
                    dbFailOnError);
                saved.push_back(true);
            } catch (const platform::SqlError&) {
                saved.push_back(false);
            }
            return ScriptedPrompt::show(message);
        }
    } prompt;
    CDaoDatabase other(src.name());
    prompt.other = &other;
    {
        const OneReadState reading(src);
        platform::prompt().message("报表数据未能导出");
        EXPECT_TRUE(prompt.texts().empty());
        {
            const OneReadState inner(src);  // nested: the outer reading holds on
            platform::prompt().message("第二");
        }
        // The end of the inner reading releases nothing; both boxes wait for the outer one and
        // then appear in the order they were met.
        EXPECT_TRUE(prompt.texts().empty());
    }
    EXPECT_EQ(prompt.texts(), (std::vector<std::string>{"报表数据未能导出", "第二"}));
    EXPECT_EQ(prompt.saved, (std::vector<bool>{true, true}));
}
