/*
 * Exercises the ledger module as the program registers it, against account sets made by the
 * fixtures. The point at which RegisterModuleTypes() is called matters: the first test creates a
 * year file before it, to see log-on bring in the ledger's tables, while the other two register
 * first and log on to a file created afterwards. From there they evaluate the default variables
 * through the report calculator and write the voucher and balance exchange files.
 */
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/zw_app.h"
#include "common/query_rows.h"
#include "common/temp_folder.h"
#include "fixtures/account_set.h"
#include "fixtures/started_program.h"
#include "forms/acc_calc.h"
#include "forms/kw_doc_template.h"
#include "ledger/zw_data_type.h"
#include "platform/scripted_prompt.h"
#include "shell/logon_fixture.h"

namespace {

using Strings = std::vector<std::string>;

using ScriptedZwApp = test::ScriptedLogOnProgram;

// Tables and indexes of a year file, as "type name".
Strings Schema(const std::string& file) {
    // Only object names are listed, so equal results say nothing about columns. The filter drops
    // SQLite's internal objects, such as automatic indexes, and the sort lets the lists of two
    // files be compared directly.
    CDaoDatabase db(file);
    return test::ColumnValues(
        db, "Select type||' '||name From sqlite_master Where name Not Like 'sqlite%' Order By 1");
}

TEST(ZwLedger, TheProgramsModuleTypeGivesEveryYearFileTheLedgerAtLogOn) {
    platform::ScopedScriptedPrompt prompt;
    ScriptedZwApp app;
    logontest::ScopedHome home(app);
    // A year file from before the ledger joined: the system tables only.
    test::AccountSet older(app, 2005);
    app.RegisterModuleTypes();
    ASSERT_EQ(app.GetDataTypes().size(), 2u);  // the ledger, then the reports
    EXPECT_EQ(app.FindDataTypeByIndex(1), app.GetDataTypes().front().get());
    EXPECT_EQ(app.GetDataTypes().front()->GetLabel(), "复式账");
    EXPECT_FALSE(TableExists(&older.db(), "SUBT"));
    const std::string newFile = older.addYear(2006);

    // The answer has to be queued before LogOn() asks for it. It names the 2005 file, so the 2006
    // file, created after registration, serves as the yardstick for the schema.
    app.answers.push_back({older.yearFile(), "101", older.folder(), 0, 0});
    ASSERT_TRUE(app.LogOn(false));
    const Strings schema = Schema(older.yearFile());
    EXPECT_EQ(schema, Schema(newFile));
    for (const char* table : {"PzMakerKno", "AST", "SUBT", "P0", "Flxz", "PRG", "CKDW", "PM", "CERCLS",
                              "AUTDIR", "AUTCER", "CERDIR", "WBT", "WBR"})
        EXPECT_TRUE(std::ranges::count(schema, std::string("table ") + table)) << table;
    EXPECT_TRUE(prompt.messages().empty());
}

TEST(ZwLedger, TheDefaultMonthVariableEvaluatesThroughTheRegisteredLedger) {
    ScriptedZwApp app;
    app.RegisterModuleTypes();
    test::AccountSet set(app, 2006);
    ASSERT_TRUE(set.logOn());
    CCaculateChild calc;
    calc.m_VarTable.nSoft = CZwDataType::kModule;
    calc.m_VarTable.Load(&set.db());  // the rows the new year file started with
    calc.m_CurrentReport.m_nYear = 2006;
    calc.m_CurrentReport.m_nMonth = 5;
    std::string value;
    int type = 0;
    ASSERT_TRUE(calc.Calculate("#y", value, type)) << calc.m_nError;
    EXPECT_EQ(value, "5");
    // With year 2006 and month 5 this is 2006*100+5 = 200605, so #n has to give the year just as
    // #y gives the month.
    ASSERT_TRUE(calc.Calculate("#n*100+#y", value, type)) << calc.m_nError;
    EXPECT_EQ(value, "200605");
}

TEST(ZwLedger, VouchersJoinTheTemplateListAndTheStandardInterface) {
    platform::ScopedScriptedPrompt prompt;
    ScriptedZwApp app;
    app.RegisterModuleTypes();
    test::AccountSet set(app, 2006);
    ASSERT_TRUE(set.logOn());
    auto& ledger = static_cast<CZwDataType&>(*app.GetDataTypes().front());
    CKwDocTemplate* vouchers = ledger.FindTemplate(100);
    ASSERT_NE(vouchers, nullptr);
    EXPECT_EQ(vouchers->Items().front().strName, "记账凭证");

    const std::string description = ledger.GetExportDescription();
    EXPECT_NE(description.find("[凭证]"), std::string::npos);
    EXPECT_NE(description.find("[余额]"), std::string::npos);
    test::TempFolder folder("exchange");
    // ExportText() is given no folder and the checks use relative names, so the working directory
    // must stay in the temporary folder until both files have been looked for. It is put back
    // before the expectation so that later tests are not affected.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    ledger.ExportText();
    const bool written = std::filesystem::exists("凭证.txt") && std::filesystem::exists("余额.txt");
    std::filesystem::current_path(previous);
    EXPECT_TRUE(written);
}

}  // namespace
