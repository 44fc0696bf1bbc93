#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/op_log.h"
#include "fixtures/account_set.h"
#include "fixtures/test_app.h"
#include "ledger/template_variables.h"
#include "ledger/zw_data_type.h"
#include "platform/scripted_prompt.h"

namespace {

struct TemplateVariablesTest : ::testing::Test {
    platform::ScopedScriptedPrompt prompt;
    test::TestApp app;
    CZwDataType& type = app.add<CZwDataType>();
    test::AccountSet set{app};
    CDaoDatabase& db = set.db();

    void SetUp() override {
        ASSERT_TRUE(set.logOn());
        ASSERT_TRUE(CKwOpLog::BeginWork(""));
    }
    long Entries() {
        return GetSqlLong(app.GetLogDatabase(),
                          "Select Count(*) From KwLog Where nTaskID=107 And sNote='修改分录模板变量表'");
    }
    // The last row written to KWVAR: a save rewrites the rows, so it moves.
    long LastRow() { return GetSqlLong(&db, "Select Max(rowid) From KWVAR"); }
};

TEST_F(TemplateVariablesTest, OnlyAChangedTableIsSavedAndLogged) {
    const long before = LastRow();
    EXPECT_FALSE(
        EditTemplateVariables(&db, [](const CKwVarTable&, const VarTableSave&) { return std::nullopt; }));
    EXPECT_FALSE(
        EditTemplateVariables(&db, [](const CKwVarTable& table, const VarTableSave&) { return table; }));
    EXPECT_EQ(LastRow(), before);
    EXPECT_EQ(Entries(), 0);

    std::optional<CKwVarTable> shown;
    EXPECT_TRUE(EditTemplateVariables(&db, [&shown](const CKwVarTable& table, const VarTableSave&) {
        shown = table;
        CKwVarTable edited = table;
        edited.m_vars.at(1).m_strExp = "pzt(1)-1";  // #y, after #n
        return edited;
    }));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->m_vars.size(), 3u);
    EXPECT_EQ(GetSqlText(&db, "Select SEXP From KWVAR Where nSoft=1 And nNo=0 And SVAR='#y'"), "pzt(1)-1");
    EXPECT_EQ(GetSqlLong(&db, "Select Count(*) From KWVAR Where nSoft=1 And nNo=0"), 3);
    EXPECT_EQ(Entries(), 1);
}

}  // namespace
