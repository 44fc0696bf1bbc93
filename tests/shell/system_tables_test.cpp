/*
 * Creates year files through a TestApp and checks the system tables, their default rows and the
 * copying of them into a new year's file. AccountSet makes a complete file, while
 * CreateSystemTables alone gives empty tables, which the copy tests use as a target. Module types
 * added to the app take part in each of these steps, so they have to be added before the
 * AccountSet is made. TestModule notes the calls it gets, which shows the order.
 */
#include <gtest/gtest.h>

#include "core/sys_cs_row.h"
#include "fixtures/account_set.h"
#include "fixtures/test_app.h"
#include "test_module.h"

using shelltest::TestModule;

namespace {

// Returns the first column of each row in the order of the query. The set is opened with one text
// column, so a query has to join several fields into a single expression, and needs an Order By
// where the order matters.
std::vector<std::string> Texts(CDaoDatabase& db, const std::string& sql) {
    KW_Dbset set(0, 0, 1, &db);
    set.m_strTextName = {"Expr1000"};
    set.Open(sql);
    std::vector<std::string> out;
    for (; !set.IsEOF(); set.MoveNext())
        out.push_back(set.m_strValue[0]);
    return out;
}

using Texts_t = std::vector<std::string>;

}  // namespace

TEST(SystemTables, ANewYearFileHoldsExactlyTheDefaultRows) {
    test::TestApp app;
    test::AccountSet set(app, 2006);
    CDaoDatabase& db = set.db();
    for (const char* table :
         {"SYSTAB", "SYSCSTAB", "OPR", "PWR", "KwFormList", "KwFormFormula", "KwFormTopWord",
          "KwFormHeadNote", "KWVAR", "KWPAGESET", "FIELDWIDTH", "KWFONT"})
        EXPECT_TRUE(TableExists(&db, table)) << table;
    EXPECT_TRUE(FieldExists(&db, "KwFormHeadNote", "nColPecent"));

    // Joining with || gives null as soon as one part is null, so the expected text also shows that
    // each of these columns was filled, if only with an empty text as in T13.
    EXPECT_EQ(Texts(db, "Select NA||'/'||KJ||'/'||PY||'/'||MM||'/'||JT||'/'||T1||'/'||T13 From SYSTAB"),
              (Texts_t{"××单位/×××/2006/0/031/×××/"}));
    EXPECT_EQ(Texts(db, "Select OPNO||NA||PSD From OPR Order By OPNO"), (Texts_t{"101管理员", "102×××"}));
    EXPECT_EQ(Texts(db, "Select PWR From PWR Where OPNO='101'"), (Texts_t{"0001"}));
    // Ordering by rowid shows the rows as they were inserted, which is the order of the permission
    // list and not that of the codes.
    EXPECT_EQ(Texts(db, "Select PWR From PWR Where OPNO='102' Order By rowid"),
              (Texts_t{"0006", "0003", "0004", "0005", "0007"}));
    EXPECT_EQ(GetSqlLong(&db, "Select Count(*) From SysCsTab"), 13);
    EXPECT_EQ(CSysCsRow(&db).GetText(4, 13), "20061231");
    EXPECT_EQ(GetSqlLong(&db, "Select Count(*) From KWVAR"), 0);
}

TEST(SystemTables, ModuleTypesAddTablesRowsAndPermissions) {
    test::TestApp app;
    auto& ledger = app.add<TestModule>(1, "复式账");
    // Code 0003 is one of the standard groups and must not be listed twice; 0002 is new. Right
    // "26" of module type 1 becomes the permission code "0126".
    ledger.permissionGroups = {{"0003", "数据关系检测"}, {"0002", "外币账户设置"}};
    ledger.rights = {{"26", "设置凭证生成器的数据源文件"}};
    auto& reports = app.add<TestModule>(3, "报表");
    // A second module type offers 0002 under another name. The code is listed once and keeps the
    // name of the module type added first.
    reports.permissionGroups = {{"0002", "另一个名字"}};

    std::vector<std::string> codes, names;
    app.GetPermissionGroups(codes, names);
    // The six standard codes come first, then the new group and last the module's right, so the
    // names checked below stand at positions 6 and 7.
    EXPECT_EQ(codes, (Texts_t{"0001", "0006", "0003", "0004", "0005", "0007", "0002", "0126"}));
    EXPECT_EQ(names[6], "外币账户设置");
    EXPECT_EQ(names[7], "设置凭证生成器的数据源文件");

    test::AccountSet set(app, 2007);
    EXPECT_EQ(ledger.calls, (Texts_t{"CreateTables", "InsertDefaultRows 2007"}));
    EXPECT_EQ(reports.calls, (Texts_t{"CreateTables", "InsertDefaultRows 2007"}));
    EXPECT_EQ(GetSqlLong(&set.db(), "Select Count(*) From MOD1"), 1);
    // Operator 102 gets the whole list, in its order, except for 0001, which belongs to 101.
    EXPECT_EQ(Texts(set.db(), "Select PWR From PWR Where OPNO='102' Order By rowid"),
              (Texts_t{"0006", "0003", "0004", "0005", "0007", "0002", "0126"}));
}

TEST(SystemTables, CopyKeepsTheTargetsRowsAndEveryListEntry) {
    test::TestApp app;
    auto& module = app.add<TestModule>(1, "复式账");
    test::AccountSet set(app, 2006);
    CDaoDatabase& source = set.db();
    source.execute("INSERT INTO OPR(OPNO,NA,PSD) VALUES('103','出纳','x')", platform::dbFailOnError);
    source.execute("INSERT INTO KWVAR(nSoft,nNo,SVAR,SEXP,SNOTE,NTYPE) VALUES(1,0,'#z','zw()','文件名',5)",
                   platform::dbFailOnError);
    CSysCsRow(&source).InsertList(9007, 1, 1, {"甲", "乙", "丙"}, &source);

    // The target starts with empty system tables, so whatever it holds later was either inserted
    // here or copied.
    CDaoDatabase target(set.folder() + "/2007.yqd", CDaoDatabase::OpenMode::Create);
    app.CreateSystemTables(&target);
    target.execute("INSERT INTO SYSTAB(NA,PY,MM) VALUES('新单位',2007,0)", platform::dbFailOnError);
    // The source has an operator 101 too, under another name. The target's row must win, while 102
    // and 103 are added.
    target.execute("INSERT INTO OPR(OPNO,NA,PSD) VALUES('101','老板','')", platform::dbFailOnError);
    app.CopySystemTables(&source, &target);

    EXPECT_EQ(Texts(target, "Select OPNO||NA From OPR Order By OPNO"),
              (Texts_t{"101老板", "102×××", "103出纳"}));
    // One permission of 101 and five of 102 come from the source; the new operator 103 has none.
    EXPECT_EQ(GetSqlLong(&target, "Select Count(*) From PWR"), 6);
    std::vector<std::string> words;
    CSysCsRow(&target).ReadValues(9007, 1, 1, words);
    // All three entries of the list have to arrive, in their order, although they were stored with
    // the same numbers.
    EXPECT_EQ(words, (Texts_t{"甲", "乙", "丙"}));
    EXPECT_EQ(GetSqlLong(&target, "Select Count(*) From SysCsTab Where Cs=4"), 13);
    EXPECT_EQ(Texts(target, "Select SEXP From KWVAR"), (Texts_t{"zw()"}));
    // The target's own row stays the only one; the source's is not added beside it.
    EXPECT_EQ(Texts(target, "Select NA From SYSTAB"), (Texts_t{"新单位"}));
    EXPECT_EQ(module.calls.back(), "CopyTables");
}

TEST(SystemTables, AFailedCopyIsReportedAndLeavesTheTargetAsItWas) {
    test::TestApp app;
    test::AccountSet set(app, 2006);
    // A new year file has no rows in KWVAR, so this one gives the copy something to write into the
    // table altered below.
    set.db().execute("INSERT INTO KWVAR(nSoft,nNo,SVAR,SEXP,SNOTE,NTYPE) VALUES(1,0,'#z','zw()','文件名',5)",
                     platform::dbFailOnError);
    CDaoDatabase target(set.folder() + "/2007.yqd", CDaoDatabase::OpenMode::Create);
    app.CreateSystemTables(&target);
    target.execute("DROP TABLE KWVAR", platform::dbFailOnError);
    // The table exists but lacks columns such as SVAR and SEXP, so copying the row into it raises
    // an SQL error.
    target.execute("CREATE TABLE KWVAR(nSoft Long,nNo Long)", platform::dbFailOnError);
    EXPECT_THROW(app.CopySystemTables(&set.db(), &target), platform::SqlError);
    // Both tables were empty before the copy and the source has rows for them. Finding them empty
    // again shows that the copy is undone as a whole.
    EXPECT_EQ(GetSqlLong(&target, "Select Count(*) From OPR"), 0);
    EXPECT_EQ(GetSqlLong(&target, "Select Count(*) From SysCsTab"), 0);
}
