#include <gtest/gtest.h>

#include "common/temp_folder.h"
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
