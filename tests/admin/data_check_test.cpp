// The data-relationship check: row states from the formulas' values, states surviving refills,
// topics pasted from copied text, standard variables written once.
#include "admin/data_check_dlg.h"

#include <gtest/gtest.h>

#include <QComboBox>

#include "core/sys_cs_row.h"
#include "core/var_table.h"
#include "fixtures/account_set.h"
#include "fixtures/test_app.h"
#include "platform/scripted_prompt.h"
#include "res/admin_ids.h"

namespace {

struct DataCheck : ::testing::Test {
    void SetUp() override { ASSERT_TRUE(set.logOn()); }
    CDaoDatabase* db() { return app.GetYearDatabase(); }
    void AddTopic(int number, const char* formula) {
        CSysCsRow row;
        row.Set(res::kCsDataCheckTopics, number, "主题" + std::to_string(number), formula);
        CSysCsRow().Insert(row, db(), platform::dbFailOnError);
    }

    test::TestApp app;
    test::AccountSet set{app};
    platform::ScopedScriptedPrompt prompt;
};

TEST_F(DataCheck, AFormulaPassesBelowOneTenthAndFailsWhenItCannotBeEvaluated) {
    const std::pair<const char*, DataCheckState> cases[] = {
        {"0.09", kCheckPassed},     {"0.1", kCheckFailed},
        {"-0.1", kCheckFailed},     {"2-2", kCheckPassed},
        {"nosuch(1)", kCheckError}, {"#nosuch", kCheckError},
        {"\"text\"", kCheckError},  {"1+ {comment} 0", kCheckFailed},
    };
    std::vector<std::string> formulas;
    for (const auto& c : cases)
        formulas.push_back(c.first);
    const std::vector<DataCheckState> states = EvaluateDataChecks(db(), set.year(), 3, formulas);
    ASSERT_EQ(states.size(), std::size(cases));
    for (std::size_t i = 0; i < states.size(); ++i)
        EXPECT_EQ(states[i], cases[i].second) << cases[i].first;
}

TEST_F(DataCheck, ALineWithoutItsHeadFailsTheCheckUntilTheHeadIsThere) {
    db()->execute("Create Table Head(no Text)", platform::dbFailOnError);
    db()->execute("Create Table Line(no Text)", platform::dbFailOnError);
    db()->execute("Insert Into Head(no) Values('1')", platform::dbFailOnError);
    db()->execute("Insert Into Line(no) Values('1')", platform::dbFailOnError);
    db()->execute("Insert Into Line(no) Values('2')", platform::dbFailOnError);
    // The count of orphan lines, through a variable of the check's table.
    EnsureCheckVariables(db());  // "#z" names the year file the sql function reads
    CKwVarTable variables;
    variables.Load(db());
    variables.m_vars.push_back(
        {"#orphans", "sql(\"Select Count(*) From Line Where no Not In (Select no From Head)\")", 4, ""});
    variables.Save(db());
    AddTopic(1, "#orphans");
    AddTopic(2, "#orphans-1");
    CDataCheckDlg dialog(db(), set.year());
    dialog.show();
    dialog.accept();
    EXPECT_EQ(dialog.m_states, (std::vector<int>{kCheckFailed, kCheckPassed}));
    db()->execute("Insert Into Head(no) Values('2')", platform::dbFailOnError);
    dialog.accept();
    EXPECT_EQ(dialog.m_states, (std::vector<int>{kCheckPassed, kCheckFailed}));
    EXPECT_TRUE(prompt.messages().empty());  // the icons tell the result
    dialog.reject();
}

TEST_F(DataCheck, OnlyTheSelectedRowsAreCheckedAndStatesSurviveEditsOfOthers) {
    AddTopic(1, "0");
    AddTopic(2, "5");
    AddTopic(3, "0");
    CDataCheckDlg dialog(db(), set.year());
    dialog.show();
    dialog.List().SetItemSelected(0, true);
    dialog.List().SetItemSelected(1, true);
    dialog.accept();  // "&S.检测" keeps the dialog open
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.m_states, (std::vector<int>{kCheckPassed, kCheckFailed, kCheckNotRun}));
    // A topic deleted elsewhere: the others keep their states.
    CSysCsRow().Delete(res::kCsDataCheckTopics, 1, db());
    dialog.List().Fill(false);
    EXPECT_EQ(dialog.m_numbers, (std::vector<int>{2, 3}));
    EXPECT_EQ(dialog.m_states, (std::vector<int>{kCheckFailed, kCheckNotRun}));
    dialog.reject();
}

TEST_F(DataCheck, PastedTopicsTakeNumbersAfterTheHighest) {
    AddTopic(7, "0");
    EXPECT_EQ(PasteTopics(db(), {"甲", "1-1", "乙", "2", "单"}), (std::vector<int>{8, 9}));
    const std::vector<CSysCsRow> topics = ReadCheckTopics(db());
    ASSERT_EQ(topics.size(), 3u);
    EXPECT_EQ(topics[1].CsNa, "甲");
    EXPECT_EQ(topics[2].CsVal, "2");
}

TEST_F(DataCheck, TheStandardVariablesAreWrittenOnlyIntoAnEmptyTable) {
    db()->execute("Delete From KwVar Where nSoft=0", platform::dbFailOnError);
    CDataCheckDlg first(db(), set.year());
    first.show();
    first.reject();
    CKwVarTable stored;
    stored.Load(db());
    ASSERT_EQ(stored.m_vars.size(), 3u);
    db()->execute("Delete From KwVar Where SVAR='#z'", platform::dbFailOnError);
    CDataCheckDlg second(db(), set.year());
    second.show();
    second.reject();
    EXPECT_EQ(GetSqlLong(db(), "Select Count(*) From KwVar Where nSoft=0"), 2);
}

}  // namespace
