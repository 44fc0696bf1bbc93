#include <gtest/gtest.h>

#include "common/temp_folder.h"
#include "core/store_refusal.h"
#include "core/var_table.h"

namespace {

struct VarTableTest : ::testing::Test {
    test::TempFolder dir;
    platform::Database db{dir.file("2024.yqd"), platform::Database::OpenMode::Create};
    void SetUp() override {
        db.execute(
            "Create Table KWVAR (nSoft Long, nNo Long, SVAR Char(10), SEXP Char(200), SNOTE Char(60), NTYPE "
            "Long)",
            platform::dbFailOnError);
        db.execute("Create Index KWVAR_OWNER On KWVAR(nSoft,nNo)", platform::dbFailOnError);
    }
    CKwVarTable load(int nSoft, int nNo) {
        CKwVarTable table;
        table.nSoft = nSoft;
        table.nNo = nNo;
        table.Load(&db);
        return table;
    }
};

CKwVarTable tableOf(int nSoft, int nNo, std::vector<CKwVar> vars) {
    CKwVarTable table;
    table.nSoft = nSoft;
    table.nNo = nNo;
    table.m_vars = std::move(vars);
    return table;
}

}  // namespace

TEST_F(VarTableTest, SaveAndLoadRoundTripInNameOrder) {
    // Written out of order, with quotes in the texts; read back ordered by name.
    const CKwVarTable saved = tableOf(1, 0,
                                      {{"#rate", "iif(#y>6,0.17,0.13)", 4, "税率"},
                                       {"#name", "\"O'Neil\"+str(1)", 5, "it's a name"},
                                       {"#a", "1", 0, ""}});
    saved.Save(&db);
    tableOf(1, 1, {{"#other", "2", 4, ""}}).Save(&db);

    const CKwVarTable loaded = load(1, 0);
    ASSERT_EQ(loaded.m_vars.size(), 3u);
    EXPECT_EQ(loaded.m_vars[0].m_strName, "#a");
    EXPECT_EQ(loaded.m_vars[1], saved.m_vars[1]);
    EXPECT_EQ(loaded.m_vars[2], saved.m_vars[0]);
    // Same variables in another order are not the same table.
    EXPECT_FALSE(loaded == saved);
    EXPECT_TRUE(loaded == tableOf(9, 9, {saved.m_vars[2], saved.m_vars[1], saved.m_vars[0]}));

    auto found = loaded.Find("#name");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->m_strExp, "\"O'Neil\"+str(1)");
    EXPECT_FALSE(loaded.Find("#NAME"));  // names compare byte for byte
}

TEST_F(VarTableTest, LoadAppendsAndSaveReplacesTheOwnersRows) {
    tableOf(0, 0, {{"#x", "1", 4, ""}}).Save(&db);
    CKwVarTable table = tableOf(0, 0, {{"#kept", "0", 4, ""}});
    table.Load(&db);
    ASSERT_EQ(table.m_vars.size(), 2u);  // not emptied first
    EXPECT_EQ(table.m_vars[1].m_strName, "#x");

    CKwVarTable empty = load(0, 5);  // no rows: nothing appended
    EXPECT_TRUE(empty.m_vars.empty());

    tableOf(0, 0, {}).Save(&db);  // an empty table deletes the owner's rows
    EXPECT_TRUE(load(0, 0).m_vars.empty());
}

TEST_F(VarTableTest, FailedSaveKeepsTheStoredRows) {
    tableOf(1, 0, {{"#a", "1", 4, ""}, {"#b", "2", 4, ""}}).Save(&db);
    // The second name does not fit its column: nothing of the new table may be stored.
    const CKwVarTable tooLong = tableOf(1, 0, {{"#c", "3", 4, ""}, {"#abcdefghijk", "4", 4, ""}});
    EXPECT_THROW(tooLong.Save(&db), platform::SqlError);
    EXPECT_EQ(db.transactionDepth(), 0);
    const CKwVarTable stored = load(1, 0);
    ASSERT_EQ(stored.m_vars.size(), 2u);
    EXPECT_EQ(stored.m_vars[0].m_strName, "#a");
    EXPECT_EQ(stored.m_vars[1].m_strName, "#b");
}

TEST(VarTable, DefaultsClearAndFind) {
    CKwVarTable table;
    table.nNo = 3;
    table.nThird = 7;
    table.SetDefaults();
    EXPECT_EQ(table.nNo, 0);
    EXPECT_EQ(table.nThird, 0);
    const std::vector<CKwVar> expected = {{"#z", "zw()", 5, "当前账务数据文件名"},
                                          {"#y", "pzt(1)", 4, "当前业务月"},
                                          {"#y1", "\"1:\"+str(pzt(1))", 5, "一月至当前业务月"}};
    EXPECT_EQ(table.m_vars, expected);
    table.SetDefaults();  // not emptied first
    EXPECT_EQ(table.m_vars.size(), 6u);

    table.nSoft = 4;
    table.Clear();
    EXPECT_EQ(table.nSoft, 0);
    EXPECT_TRUE(table.m_vars.empty());
    EXPECT_FALSE(table.Find("#z"));
}

TEST(VarTable, ModuleDefaultsComeFromTheApplication) {
    struct LedgerDefaults : KwVarDefaults {
        void AddModuleDefaults(CKwVarTable& table) const override {
            if (table.nSoft == 1) table.m_vars.push_back({"#m", "pzt(1)", 4, "月"});
        }
    } modules;
    CKwVarTable ledger = tableOf(1, 0, {});
    ledger.SetDefaults(&modules);
    ASSERT_EQ(ledger.m_vars.size(), 1u);
    EXPECT_EQ(ledger.nSoft, 1);
    EXPECT_EQ(ledger.m_vars[0].m_strName, "#m");

    CKwVarTable unknown = tableOf(7, 0, {});
    unknown.SetDefaults(&modules);
    unknown.SetDefaults();
    EXPECT_TRUE(unknown.m_vars.empty());
}

// A window loaded {#a, #c} and saves its edit of #a; B, on a connection of B's own, acted on the
// same owner's rows meanwhile. What B stored is never replaced: the save is refused naming B's
// variable, or goes through when B touched nothing (or stored exactly what A saves).
TEST_F(VarTableTest, ASaveOverRowsChangedMeanwhileIsRefusedNamingTheVariable) {
    const CKwVarTable loaded = tableOf(3, 5, {{"#a", "1", 4, ""}, {"#c", "3", 4, "丙"}});
    CKwVarTable edited = loaded;
    edited.m_vars[0].m_strExp = "yjm(6602,12)";
    const struct Case {
        const char* name;
        const char* bDoes;                // SQL run on B's connection
        std::string told;                 // "" when A's save goes through
        std::vector<std::string> stored;  // SVAR=SEXP afterwards
    } cases[] = {
        {"nobody else acts", "Select 1", "", {"#a=yjm(6602,12)", "#c=3"}},
        {"B adds #b",
         "Insert Into KWVAR Values(3,5,'#b','2','',4)",
         "变量“#b”已被其他操作员增加，不能存盘！",
         {"#a=1", "#b=2", "#c=3"}},
        {"B changes #c",
         "Update KWVAR Set SEXP='33' Where SVAR='#c'",
         "变量“#c”已被其他操作员修改，不能存盘！",
         {"#a=1", "#c=33"}},
        {"B deletes #c",
         "Delete From KWVAR Where SVAR='#c'",
         "变量“#c”已被其他操作员删除，不能存盘！",
         {"#a=1"}},
        {"B saved the same edit",
         "Update KWVAR Set SEXP='yjm(6602,12)' Where SVAR='#a'",
         "",
         {"#a=yjm(6602,12)", "#c=3"}},
        {"another owner's table changes",
         "Insert Into KWVAR Values(3,6,'#b','2','',4)",
         "",
         {"#a=yjm(6602,12)", "#c=3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db.execute("Delete From KWVAR", platform::dbFailOnError);
        loaded.Save(&db);
        {
            platform::Database b(db.name());
            b.execute(c.bDoes, platform::dbFailOnError);
        }
        std::string told;
        try {
            edited.SaveOver(&db, loaded);
        } catch (const StoreRefusal& refusal) {
            told = refusal.what();
        }
        EXPECT_EQ(told, c.told);
        std::vector<std::string> stored;
        for (const CKwVar& var : load(3, 5).m_vars)
            stored.push_back(var.m_strName + "=" + var.m_strExp);
        EXPECT_EQ(stored, c.stored);
    }
}
