/*
 * Builds the ledger tables in new database files and compares what the catalog reports with
 * expected lists. The table and index lists are exact, so a new table, column or index in the
 * schema needs a matching entry here, while the type check covers chosen columns. The last test
 * reaches the schema through the application and an account set instead of calling it directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "common/query_rows.h"
#include "common/temp_folder.h"
#include "core/data_type.h"
#include "fixtures/account_set.h"
#include "fixtures/test_app.h"
#include "ledger/ledger_schema.h"
#include "platform/scripted_prompt.h"

namespace {

using Texts = std::vector<std::string>;

// The ledger as the application registers it: its tables come with every new year file.
class LedgerSchemaModule : public CKwDataType {
  public:
    LedgerSchemaModule() { m_nIndex = 1; }
    void CreateTables(CDaoDatabase* db) override { UpdateLedgerSchema(db); }
};

// folder is declared before db because db opens a file in it; members are destroyed in reverse, so
// the database goes before its folder. prompt collects messages while the test body runs.
class NewLedgerFile : public ::testing::Test {
  protected:
    test::TempFolder folder{"ledger"};
    CDaoDatabase db{folder.file("2006.yqd"), CDaoDatabase::OpenMode::Create};
    platform::ScopedScriptedPrompt prompt;
};

}  // namespace

TEST_F(NewLedgerFile, ReceivesEveryTableInOrderWithoutAMessage) {
    UpdateLedgerSchema(&db);
    Texts tables;
    // P0/13 stands for table P0 with 13 columns, so one comparison catches a wrong name, order or
    // count.
    for (const auto& table : db.tables())
        tables.push_back(table.name + "/" + std::to_string(db.fields(table.name).size()));
    EXPECT_EQ(tables,
              (Texts{"PzMakerKno/8", "PzMakerBooked/9", "AST/18", "SUBT/12", "P0/13", "Flxz/6", "PRG/3",
                     "CKDW/3", "PM/17", "CERCLS/2", "AUTDIR/3", "AUTCER/7", "CERDIR/9", "WBT/3", "WBR/4"}));
    EXPECT_TRUE(prompt.messages().empty());
}

TEST_F(NewLedgerFile, FieldsHaveTheirEngineTypesAndWidths) {
    UpdateLedgerSchema(&db);
    struct Case {
        const char* table;
        const char* field;
        int type;
        int size;
    };
    // Size is a width for text columns and 0 for numeric ones.
    const Case cases[] = {
        {"SUBT", "KNO", platform::dbText, 25},      {"SUBT", "CLAS", platform::dbLong, 0},
        {"SUBT", "DW", platform::dbText, 1},        {"P0", "MY", platform::dbDouble, 0},
        {"P0", "OPNO", platform::dbText, 3},        {"P0", "bz", platform::dbText, 1},
        {"CERDIR", "PN", platform::dbLong, 0},      {"AUTCER", "KNO", platform::dbText, 200},
        {"AUTCER", "FMLNU", platform::dbText, 250}, {"WBR", "MY2", platform::dbDouble, 0},
        {"Flxz", "Use1", platform::dbText, 1},      {"PzMakerKno", "FNO5", platform::dbText, 25},
        {"AST", "bz", platform::dbText, 250},       {"AST", "zt", platform::dbDouble, 0},
        {"PRG", "UN", platform::dbText, 10},        {"CKDW", "Path", platform::dbText, 255},
        {"PM", "NU", platform::dbDouble, 0},        {"PM", "JC", platform::dbText, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.field);
        std::vector<platform::FieldInfo> fields = db.fields(c.table);
        auto field =
            std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f.name == c.field; });
        // This must be an ASSERT: field is dereferenced next, which is undefined at end(). A
        // failure ends the whole test, so later cases are not tried.
        ASSERT_NE(field, fields.end());
        EXPECT_EQ(field->type, c.type);
        EXPECT_EQ(field->size, c.size);
    }
}

TEST_F(NewLedgerFile, IndexesCoverTheirColumns) {
    UpdateLedgerSchema(&db);
    EXPECT_EQ(
        test::ColumnValues(
            db,
            "Select m.tbl_name||'('||(Select group_concat(name,',') From pragma_index_info(m.name))||')' "
            "From sqlite_master m Where m.type='index' Order By m.rowid"),
        (Texts{"PzMakerBooked(TT,CER)",
               "PzMakerBooked(Yw,GNo)",
               "AST(KNO)",
               "SUBT(KNO)",
               "SUBT(CLAS,KNO)",
               "P0(TT,CER)",
               "P0(KNO,T)",
               "P0(KNO,TT)",
               "P0(KNO,TT,CER,MK,F,MY,NU)",
               "PRG(KNO)",
               "CKDW(KNO)",
               "PM(TT,CER)",
               "PM(KNO)",
               "PM(KNO0)",
               "PM(KNO1)",
               "PM(DW)",
               "PM(KNO,TT,T,CER,MK,JC,KNO0,KNO1,DW,F,MY,NU)",
               "CERDIR(T,CER)",
               "CERDIR(TT,CER)",
               "WBR(WNO,T)"}));
}

// CNO holds two bytes. 记 is two in GBK and fits; 记1 is three and is refused, although it is just
// two characters.
TEST_F(NewLedgerFile, TextWidthsCountGbkBytes) {
    UpdateLedgerSchema(&db);
    db.execute("Insert Into CERCLS(CNO,NA) Values('记','记账凭证')", platform::dbFailOnError);
    EXPECT_THROW(db.execute("Insert Into CERCLS(CNO,NA) Values('记1','')", platform::dbFailOnError),
                 platform::SqlError);
    EXPECT_EQ(GetSqlLong(&db, "Select Count(*) From CERCLS Where CNO='记'"), 1);
}

// CreateProjectTables has to work on an empty file, with none of the ledger's other tables there
// first.
TEST(LedgerSchema, ProjectTablesAloneMakeAUnitDataFile) {
    test::TempFolder folder("unit");
    CDaoDatabase db(folder.file("unit.ckbb"), CDaoDatabase::OpenMode::Create);
    CreateProjectTables(&db);
    Texts tables;
    for (const auto& table : db.tables())
        tables.push_back(table.name);
    EXPECT_EQ(tables, (Texts{"PRG", "CKDW", "PM"}));
}

TEST(LedgerSchema, TheApplicationsNewYearFileHoldsTheLedger) {
    test::TestApp app;
    // The module has to be added before AccountSet makes the year file, since its CreateTables
    // puts the ledger there.
    app.add<LedgerSchemaModule>();
    platform::ScopedScriptedPrompt prompt;
    test::AccountSet set(app, 2006);
    EXPECT_TRUE(TableExists(&set.db(), "SUBT"));
    // WBR is the last table created, so its presence shows that the schema ran to the end.
    EXPECT_TRUE(TableExists(&set.db(), "WBR"));
    EXPECT_TRUE(prompt.messages().empty());
}
