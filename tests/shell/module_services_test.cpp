/*
 * Checks how the application passes questions to two registered test modules and combines their
 * answers. A test sets fields on a module, calls the application or an object that consults it,
 * and then reads the outcome or the module's recorded calls. Registration order matters: function
 * evaluation and period checks stop at the first decisive answer, while for print defaults the
 * later module wins. The label test also writes to the user's registry, so it deletes its value
 * before and after.
 */
#include <gtest/gtest.h>

#include "common/unit_of_work.h"
#include "core/print_setting.h"
#include "fixtures/account_set.h"
#include "fixtures/test_app.h"
#include "platform/registry.h"
#include "test_module.h"

using shelltest::TestModule;

namespace {

// The references are initialised by calls on app, so app has to stay declared before them. The
// numbers 1 and 3 leave a gap at 2, which two tests use as a number without a module.
struct ModuleServicesTest : ::testing::Test {
    test::TestApp app;
    TestModule& ledger = app.add<TestModule>(1, "复式账");
    TestModule& reports = app.add<TestModule>(3, "报表");
};

}  // namespace

TEST_F(ModuleServicesTest, ModuleTypesInTheOrderTheyRegistered) {
    ASSERT_EQ(app.GetDataTypes().size(), 2u);
    EXPECT_EQ(app.GetDataTypes()[0].get(), &ledger);
    EXPECT_EQ(app.FindDataTypeByIndex(3), &reports);
    EXPECT_EQ(app.FindDataTypeByIndex(1), &ledger);
    EXPECT_EQ(app.FindDataTypeByIndex(2), nullptr);
    EXPECT_EQ(CKwApp::Instance(), &app);
}

TEST_F(ModuleServicesTest, CodesAreFoundAndRenamedInEveryModulesTables) {
    test::AccountSet set(app, 2006);  // each test module has a table MOD<n> with an OPNO column
    CDaoDatabase& db = set.db();
    ledger.codeTables = {{"MOD1", "OPNO"}};
    reports.codeTables = {{"MOD3", "OPNO"}};
    db.execute("INSERT INTO MOD3(KNO,OPNO) VALUES('x','O''1')", platform::dbFailOnError);

    EXPECT_FALSE(app.IsCodeFree(&db, "OPR", "101"));  // in MOD1
    EXPECT_FALSE(app.IsCodeFree(&db, "OPR", "O'1"));  // in MOD3, quote and all
    EXPECT_TRUE(app.IsCodeFree(&db, "OPR", "102"));
    EXPECT_TRUE(app.IsCodeFree(&db, "SUBT", "101"));  // a kind no module names

    // 101 stands in MOD1 and O'1 in MOD3, so the two renames together reach the tables of both
    // modules.
    test::InUnitOfWork(db, [&] {
        app.RenameCode(&db, "OPR", "101", "105");
        app.RenameCode(&db, "OPR", "O'1", "106");
    });
    EXPECT_EQ(GetSqlLong(&db, "Select Count(*) From MOD1 Where OPNO='105'"), 1);
    EXPECT_EQ(GetSqlLong(&db, "Select Count(*) From MOD3 Where OPNO='106'"), 1);
    EXPECT_TRUE(app.IsCodeFree(&db, "OPR", "101"));
}

TEST_F(ModuleServicesTest, FunctionsGoToTheFirstModuleThatAnswers) {
    std::string result;
    int type = 0;
    EXPECT_EQ(app.EvaluateFunction(nullptr, "nobody", "", result, type), 0);
    EXPECT_EQ(reports.calls.back(), "EvaluateFunction nobody");

    ledger.evaluation = -1;  // knows the name, but the arguments are wrong
    reports.evaluation = 1;
    reports.calls.clear();
    // -1 counts as an answer and ends the search. Reports would have returned 1, so its empty call
    // list shows that it was not asked.
    EXPECT_EQ(app.EvaluateFunction(nullptr, "ye", "(1001", result, type), -1);
    EXPECT_TRUE(reports.calls.empty());

    ledger.evaluation = 0;
    EXPECT_EQ(app.EvaluateFunction(nullptr, "row", "()", result, type), 1);
    EXPECT_EQ(result, "3");
    EXPECT_EQ(type, 4);
}

TEST_F(ModuleServicesTest, APeriodChangeStopsAtTheFirstRefusal) {
    EXPECT_TRUE(app.CanChangePeriod(2, "20060216", "20060201"));
    ledger.allowsPeriodChange = false;
    reports.calls.clear();
    EXPECT_FALSE(app.CanChangePeriod(2, "20060216", "20060201"));
    EXPECT_TRUE(reports.calls.empty());
    // The notice reaches both modules, although the ledger still refuses period changes.
    app.OnPeriodChanged(1, "20051226", "20060101");
    EXPECT_EQ(ledger.calls.back(), "OnPeriodChanged 1");
    EXPECT_EQ(reports.calls.back(), "OnPeriodChanged 1");
}

TEST_F(ModuleServicesTest, OperationNamesKeepTheFirstOfANumber) {
    ledger.commonOperations = {{20, "外币账户设置"}, {21, "变量表"}, {0, "另一个注册"}};
    std::vector<int> numbers;
    std::vector<std::string> names;
    app.GetOperationNames(numbers, names);
    // Indexes 0 to 20 precede the ledger's additions, whose numbers 20 and 21 land at indexes 21
    // and 22. Its third entry repeats number 0 and is dropped, which gives 23 entries and not 24.
    ASSERT_EQ(numbers.size(), 23u);
    EXPECT_EQ(names.front(), "操作员注册");
    EXPECT_EQ(numbers[7], 19);
    EXPECT_EQ(names[20], "数据恢复");
    EXPECT_EQ(numbers[21], 20);
    EXPECT_EQ(names[22], "变量表");
    EXPECT_EQ(CKwOpLog::GetOperationName(21), "变量表");
}

TEST_F(ModuleServicesTest, PrintDefaultsFromEveryModuleLaterOnesWin) {
    ledger.printRows = 22;
    CPrintSetting setting;
    setting.LoadDefaults(100, "0");
    EXPECT_EQ(setting.PageRow, 22);
    reports.printRows = 30;
    setting.LoadDefaults(100, "0");
    EXPECT_EQ(setting.PageRow, 30);
}

TEST_F(ModuleServicesTest, DefaultVariablesComeFromTheOwningModule) {
    CKwVarTable table;
    table.nSoft = 3;
    table.SetDefaults(&app);
    ASSERT_EQ(table.m_vars.size(), 1u);
    EXPECT_EQ(table.m_vars[0].m_strName, "#y");
    // With no module to ask, the table neither loses its one variable nor gains a second.
    table.nSoft = 2;  // no module has that number
    table.SetDefaults(&app);
    EXPECT_EQ(table.m_vars.size(), 1u);
}

TEST_F(ModuleServicesTest, TabLabelsLiveInTheUsersRegistry) {
    const std::string key = app.GetRegistryKey();
    EXPECT_EQ(key, "Software\\ViVezav\\Drov\\A4.2增强简");
    // A value left by an earlier run would replace the module's own name as the label, so it goes
    // before LoadLabel.
    platform::Registry::user().deleteValue(key, "tablabel_1");
    ledger.LoadLabel();
    EXPECT_EQ(ledger.GetLabel(), "复式账");
    ledger.SetLabel("总账");
    ledger.SaveLabel();
    EXPECT_EQ(platform::Registry::user().readString(key, "tablabel_1"), "总账");

    TestModule fresh(1, "复式账");
    fresh.Register();
    EXPECT_EQ(fresh.GetLabel(), "总账");
    platform::Registry::user().deleteValue(key, "tablabel_1");
}
