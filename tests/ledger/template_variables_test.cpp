#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "core/op_log.h"
#include "core/store_refusal.h"
#include "fixtures/account_set.h"
#include "fixtures/ledger_year_test.h"
#include "fixtures/other_program_codes.h"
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

// A variable typed on 6602-1 (办公费) while another program changes the chart before the save: a code
// that now names another account is stored under the code the user's account has now, and said so; the
// stored variables that program carried along are no change of another operator; a code deleted since
// refuses once; a change the typed codes do not meet stores them as typed.
TEST_F(TemplateVariablesTest, CodesTypedBeforeAnotherProgramsChangeFollowTheirAccounts) {
    const struct {
        const char* name;
        std::function<bool(const std::string&)> change;
        const char* told;
        const char* stored;  // the typed variable's expression as stored, "" when refused
    } cases[] = {
        {"swap", test::SwapAccountsInOtherProgram,
         "其他操作员修改了变量#bg中的代码，已随之按新的代码存盘，请核对。", "yjm(6602-8,12)"},
        {"deleted", [](const std::string& f) { return test::DeleteAccountInOtherProgram(f, "6602-1"); },
         "变量#bg中的科目“6602-1”已被其他操作员删除，请核对后再按“确认”。", ""},
        {"another code",
         [](const std::string& f) { return test::RecodeAccountInOtherProgram(f, "6602-3", "9"); }, "",
         "yjm(6602-1,12)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db.execute("Delete From SUBT", platform::dbFailOnError);
        db.execute("Delete From KWVAR Where SVAR='#bg'", platform::dbFailOnError);
        for (const auto& [code, name] :
             {std::pair{"6602", "管理费用"}, {"6602-1", "办公费"}, {"6602-3", "折旧费"}, {"1001", "现金"}})
            test::AddAccount(db, {.code = code, .name = name});
        prompt.clear();
        std::string refused;
        try {
            EditTemplateVariables(&db, [&](const CKwVarTable& table, const VarTableSave&) {
                CKwVarTable edited = table;
                edited.m_vars.push_back({"#bg", "yjm(6602-1,12)", 4, "办公"});
                EXPECT_TRUE(c.change(db.name()));
                prompt.clear();
                return edited;
            });
        } catch (const StoreRefusal& refusal) {
            refused = refusal.what();
        }
        EXPECT_EQ(refused.empty() ? prompt.lastText() : refused, c.told);
        EXPECT_EQ(GetSqlText(&db, "Select SEXP From KWVAR Where nSoft=1 And nNo=0 And SVAR='#bg'"), c.stored);
        if (refused.empty()) continue;
        // The table opened again after the message stores the variable as the user types it then.
        prompt.clear();
        EditTemplateVariables(&db, [&](const CKwVarTable& table, const VarTableSave&) {
            CKwVarTable edited = table;
            edited.m_vars.push_back({"#bg", "yjm(6602-3,12)", 4, "折旧"});
            return edited;
        });
        EXPECT_EQ(prompt.texts(), std::vector<std::string>{});
        EXPECT_EQ(GetSqlText(&db, "Select SEXP From KWVAR Where nSoft=1 And nNo=0 And SVAR='#bg'"),
                  "yjm(6602-3,12)");
    }
}

}  // namespace
