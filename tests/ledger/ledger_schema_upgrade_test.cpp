/*
 * Takes a year file of the current layout back to older ones by dropping tables, columns and
 * indexes, runs UpdateLedgerSchema on it, and checks the messages shown and the layout and rows
 * left behind. The fixture owns the database and a scripted prompt that records the messages, so a
 * test can compare the steps announced with an exact list. The tests go from the whole chain,
 * through single missing pieces and a second run on an upgraded file, to a step that fails
 * halfway. Build must have run before db() is used, since it opens the database.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/query_rows.h"
#include "common/temp_folder.h"
#include "ledger/ledger_schema.h"
#include "platform/scripted_prompt.h"

namespace {

using Texts = std::vector<std::string>;

// These texts are compared whole with what the prompt recorded, so a new wording in the upgrade
// has to be made here too.
const char* const kOperatorsMessage = "该年度数据需要升级！";
const char* const kProjectsMessage = "该年度数据需要升级：支持分项目、单位核算！";
const char* const kQuantitiesMessage = "该年度数据需要升级：支持分项目的数量核算！";
const char* const kUnitPathsMessage = "该年度数据需要升级：支持单位的账套位置！";
const char* const kEntryTypesMessage = "该年度数据需要升级：支持分录类型定义！";

// Every table's definition and rows, to tell whether anything at all changed.
Texts Snapshot(CDaoDatabase& db) {
    // SQLite keeps no sql text for its automatic indexes, and one null would turn the whole
    // concatenation into null; IfNull keeps the type and name of such an entry.
    Texts out = test::ColumnValues(
        db, "Select type||' '||name||' '||IfNull(sql,'') From sqlite_master Order By name");
    for (const auto& table : db.tables()) {
        platform::Statement st(db, "Select * From " + table.name);
        while (st.step()) {
            // A null is written as "null|" and an empty text as "|", so a step that turned one
            // into the other would show up as a difference.
            std::string row = table.name + ":";
            for (int i = 0; i < st.columnCount(); ++i)
                row += (st.isNull(i) ? std::string("null") : st.text(i)) + "|";
            out.push_back(row);
        }
    }
    return out;
}

// A year file of the current layout with a few rows of vouchers, opening balances, templates and
// entry types, and the operators 101 to 103; each test then takes it back to an older layout.
class LedgerUpgrade : public ::testing::Test {
  protected:
    void SetUp() override { Build("2006.yqd"); }

    // The new database is opened before the assignment destroys the previous one, so a test that
    // builds again passes a new file name.
    void Build(const std::string& fileName) {
        file = std::make_unique<CDaoDatabase>(folder.file(fileName), CDaoDatabase::OpenMode::Create);
        // Only OPR is made by hand. UpdateLedgerSchema has to create the other tables, which the
        // inserts below rely on.
        db().execute("CREATE TABLE OPR(OPNO CHAR(3),NA CHAR(8),PSD CHAR(10))", platform::dbFailOnError);
        UpdateLedgerSchema(&db());
        // Both vouchers carry the number 记01 but belong to months 01 and 02 and to operators 103
        // and 102, so an upgrade that matched lines to headers by number alone would be noticed.
        // The first P0 row has an empty CER and no header in CERDIR.
        for (const char* sql : {
                 "Insert Into OPR(OPNO,NA,PSD) Values('101','管理员',''),('103','王五',''),('102','李四','')",
                 "Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW) "
                 "Values('1001','现金',1,'0','0','','0',1,0)",
                 "Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT) "
                 "Values('20060101','',0,'','1001',1,100,0,'4','01')",
                 "Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT) "
                 "Values('20060105','记01',1,'提现','1001',1,50,0,'0','01')",
                 "Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT) "
                 "Values('20060205','记01',1,'付款','1001',-1,20,0,'0','02')",
                 "Insert Into CERDIR(T,CER,OPP,OPN,PN,LY,MK,TT) "
                 "Values('20060105','记01','103','',1,'0','0','01')",
                 "Insert Into CERDIR(T,CER,OPP,OPN,PN,LY,MK,TT) "
                 "Values('20060205','记01','102','',0,'0','0','02')",
                 "Insert Into AUTDIR(N,NA) Values(1,'提现')",
                 "Insert Into Flxz(KNO,NA,KNOj,KNOd) Values('01','现金收入','1001','')",
                 "Insert Into PRG(KNO,Na) Values('01','工程')",
                 "Insert Into CKDW(KNO,Na) Values('01','一分厂')",
                 "Insert Into PM(T,CER,RN,KNO,F,MY,TT) Values('20060105','记01',1,'1001',1,50,'01')",
             })
            db().execute(sql, platform::dbFailOnError);
    }

    void Run(std::initializer_list<const char*> statements) {
        for (const char* sql : statements)
            db().execute(sql, platform::dbFailOnError);
    }

    // The layout of the oldest release: no operators on voucher lines, no project and unit
    // accounting, no entry types.
    void MakeOldest() {
        // None of the P0 columns dropped here is part of the index P04; SQLite refuses to drop an
        // indexed column. The dropped tables lose their rows, so after an upgrade they are back
        // but empty.
        Run({"Drop Table PRG", "Drop Table CKDW", "Drop Table PM", "Drop Table Flxz",
             "Alter Table P0 Drop Column OPNO", "Alter Table P0 Drop Column LY",
             "Alter Table P0 Drop Column bz", "Alter Table CERDIR Drop Column bz",
             "Alter Table AUTDIR Drop Column bz", "Alter Table SUBT Drop Column K0",
             "Alter Table SUBT Drop Column K1", "Alter Table SUBT Drop Column DW"});
    }

    std::string Text(const std::string& sql) { return GetSqlText(&db(), sql); }

    // Members are destroyed in reverse order, so the database is closed before its folder goes.
    test::TempFolder folder{"upgrade"};
    std::unique_ptr<CDaoDatabase> file;
    CDaoDatabase& db() { return *file; }
    platform::ScopedScriptedPrompt prompt;
};

}  // namespace

TEST_F(LedgerUpgrade, TheOldestFileIsBroughtUpToDateAndKeepsItsRows) {
    MakeOldest();
    UpdateLedgerSchema(&db());
    // Three messages and not five: the project step creates PM with NU already in it, as checked
    // below, so no quantity step is announced after it.
    EXPECT_EQ(prompt.texts(), (Texts{kOperatorsMessage, kProjectsMessage, kEntryTypesMessage}));

    // The first row reads month 01, empty number, amount 100.0, operator 102, then LY 0 and bz 0.
    // The two voucher lines take 103 and 102 from the CERDIR row of their own month.
    EXPECT_EQ(test::ColumnValues(db(), "Select TT||CER||'/'||MY||'/'||OPNO||LY||bz From P0 Order By rowid"),
              (Texts{"01/100.0/10200", "01记01/50.0/10300", "02记01/20.0/10200"}));
    EXPECT_EQ(Text("Select CER||bz From CERDIR Where TT='01'"), "记010");
    EXPECT_EQ(Text("Select NA||bz From AUTDIR"), "提现0");
    // The new columns must hold empty text: a null in one of them would make the whole
    // concatenation null instead of ending in [].
    EXPECT_EQ(Text("Select KNO||NA||'['||K0||K1||DW||']' From SUBT"), "1001现金[]");
    for (const char* table : {"PRG", "CKDW", "PM", "Flxz"})
        EXPECT_TRUE(TableExists(&db(), table)) << table;
    EXPECT_TRUE(FieldExists(&db(), "PM", "NU"));
    EXPECT_TRUE(FieldExists(&db(), "Flxz", "Use1"));
    // An appended text column has its declared width like any other.
    auto fields = db().fields("P0");
    auto opno = std::find_if(fields.begin(), fields.end(), [](const auto& f) { return f.name == "OPNO"; });
    ASSERT_NE(opno, fields.end());
    EXPECT_EQ(opno->type, platform::dbText);
    EXPECT_EQ(opno->size, 3);
    // '1001' has four characters, so the width of 3 is enforced on writing and not just reported
    // by fields().
    EXPECT_THROW(db().execute("Update P0 Set OPNO='1001'", platform::dbFailOnError), platform::SqlError);
}

TEST_F(LedgerUpgrade, EachMissingPieceGetsItsOwnStep) {
    struct Case {
        const char* name;
        std::vector<const char*> older;
        Texts messages;
        // Yields one text value. It names the restored column, table or index, so a step that did
        // not run gives an error or another value.
        const char* check;
        const char* expected;
    };
    // An empty message list means that the piece is put back without telling the user. In the
    // quantities case PM4 is dropped first because it contains NU, which SQLite would otherwise
    // refuse to drop. Entry types that lack the switches get 1 in both, hence 现金收入11.
    const Case cases[] = {
        {"voucher lines without operators",
         {"Alter Table P0 Drop Column OPNO"},
         {kOperatorsMessage},
         "Select group_concat(OPNO,',') From P0",
         "102,103,102"},
        {"no project tables, but flags and kinds already there",
         {"Drop Table PRG", "Drop Table CKDW", "Drop Table PM", "Alter Table SUBT Drop Column DW"},
         {kProjectsMessage},
         "Select LY||bz||'['||K0||DW||']'||(Select Count(*) From PRG) From P0,SUBT Where CER=''",
         "00[]0"},
        {"project lines without quantities",
         {"Drop Index PM4", "Alter Table PM Drop Column NU", "Alter Table PRG Drop Column UN"},
         {kQuantitiesMessage},
         "Select NU||'['||UN||']' From PM,PRG",
         "0.0[]"},
        {"units without a location",
         {"Alter Table CKDW Drop Column Path"},
         {kUnitPathsMessage},
         "Select Na||'['||Path||']' From CKDW",
         "一分厂[]"},
        {"no entry types", {"Drop Table Flxz"}, {kEntryTypesMessage}, "Select Count(Use0) From Flxz", "0"},
        {"no generator relations or asset cards",
         {"Drop Table PzMakerKno", "Drop Table AST"},
         {},
         "Select Count(*) From PzMakerKno,AST",
         "0"},
        {"the older book index",
         {"Drop Index P04", "Create Index P03 On P0(KNO,TT,MK,F,MY,NU)"},
         {},
         "Select group_concat(name||':'||sql,';') From sqlite_master Where name In ('P03','P04')",
         "P04:CREATE INDEX P04 ON P0(KNO,TT,CER,MK,F,MY,NU)"},
        {"no book index", {"Drop Index P04"}, {}, "Select Count(*) From sqlite_master Where name='P04'", "1"},
        {"no project book index",
         {"Drop Index PM4"},
         {},
         "Select sql From sqlite_master Where name='PM4'",
         "CREATE INDEX PM4 ON PM(KNO,TT,T,CER,MK,JC,KNO0,KNO1,DW,F,MY,NU)"},
        {"entry types without switches",
         {"Alter Table Flxz Drop Column Use0", "Alter Table Flxz Drop Column Use1"},
         {},
         "Select NA||Use0||Use1 From Flxz",
         "现金收入11"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // c is a reference into the array, so the pointer difference is the case's index:
        // case0.yqd, case1.yqd and so on.
        Build(std::string("case") + std::to_string(&c - cases) + ".yqd");
        for (const char* sql : c.older)
            db().execute(sql, platform::dbFailOnError);
        // Build runs UpdateLedgerSchema itself; anything recorded up to here is not part of the
        // run under test.
        prompt.clear();
        UpdateLedgerSchema(&db());
        EXPECT_EQ(prompt.texts(), c.messages);
        EXPECT_EQ(Text(c.check), c.expected);
    }
}

TEST_F(LedgerUpgrade, ACurrentFilePassesEveryStepUnchanged) {
    // The file compared is one that came through the upgrade, not one created in the current
    // layout.
    MakeOldest();
    UpdateLedgerSchema(&db());
    Texts before = Snapshot(db());
    prompt.clear();
    UpdateLedgerSchema(&db());
    EXPECT_TRUE(prompt.messages().empty());
    EXPECT_EQ(Snapshot(db()), before);
}

TEST_F(LedgerUpgrade, AFailingStepLeavesTheFileAsThatStepFoundIt) {
    MakeOldest();
    // The last statement of the project step fails.
    Run({"Create Trigger refuse_subt Before Update On SUBT Begin Select Raise(Abort,'refused'); End"});
    EXPECT_THROW(UpdateLedgerSchema(&db()), platform::SqlError);
    // The project message is recorded before its step fails, and the exception keeps the entry
    // type step from being announced.
    EXPECT_EQ(prompt.texts(), (Texts{kOperatorsMessage, kProjectsMessage}));
    // The step before it stays done; nothing of the failed step or the ones after it is there.
    EXPECT_EQ(Text("Select group_concat(OPNO,',') From P0"), "102,103,102");
    // The failed step's new tables and columns have to vanish together with its row changes, so
    // table creation must be inside the same transaction.
    for (const char* table : {"PRG", "CKDW", "PM", "Flxz"})
        EXPECT_FALSE(TableExists(&db(), table)) << table;
    EXPECT_FALSE(FieldExists(&db(), "P0", "LY"));
    EXPECT_FALSE(FieldExists(&db(), "CERDIR", "bz"));
    EXPECT_FALSE(FieldExists(&db(), "SUBT", "K0"));

    // The next log-on takes it up where it stopped.
    Run({"Drop Trigger refuse_subt"});
    prompt.clear();
    UpdateLedgerSchema(&db());
    // The operator message is missing this time because OPNO was kept from the first run.
    EXPECT_EQ(prompt.texts(), (Texts{kProjectsMessage, kEntryTypesMessage}));
    EXPECT_EQ(Text("Select group_concat(LY||bz,',') From P0"), "00,00,00");
}
