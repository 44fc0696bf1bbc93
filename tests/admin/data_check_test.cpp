// The data-relationship check: row states from the formulas' values, states surviving refills,
// topics pasted from copied text, standard variables written once.
#include "admin/data_check_dlg.h"
#include "common/unit_of_work.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDate>
#include <QIcon>
#include <QImage>
#include <QTreeView>
#include <algorithm>

#include "core/month_calendar.h"
#include "core/sys_cs_row.h"
#include "core/var_table.h"
#include "fixtures/account_set.h"
#include "fixtures/test_app.h"
#include "platform/scripted_prompt.h"
#include "res/admin_ids.h"
#include "ui/kw_edit.h"

namespace {

struct DataCheck : ::testing::Test {
    void SetUp() override { ASSERT_TRUE(set.logOn()); }
    CDaoDatabase* db() { return app.GetYearDatabase(); }
    void AddTopic(int number, const char* formula) {
        CSysCsRow row;
        row.Set(res::kCsDataCheckTopics, number, "主题" + std::to_string(number), formula);
        test::InUnitOfWork(*db(), [&] { CSysCsRow().Insert(row, db(), platform::dbFailOnError); });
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
    test::InUnitOfWork(*db(), [&] { CSysCsRow().Delete(res::kCsDataCheckTopics, 1, db()); });
    dialog.List().Fill(false);
    EXPECT_EQ(dialog.m_numbers, (std::vector<int>{2, 3}));
    EXPECT_EQ(dialog.m_states, (std::vector<int>{kCheckFailed, kCheckNotRun}));
    dialog.reject();
}

// The verdict as the list shows it: each state its own icon, told apart by its outline alone (as in a
// grey print or for a reader who cannot tell red from green), and in words in the row's tip and in
// the printed number.
TEST_F(DataCheck, EachRowShowsItsVerdictByIconShapeAndInWords) {
    AddTopic(1, "2-2");
    AddTopic(2, "1+1");
    AddTopic(3, "abc(");
    CDataCheckDlg dialog(db(), set.year());
    dialog.show();
    dialog.accept();
    AddTopic(4, "0");
    dialog.List().Fill(true);

    const QAbstractItemModel& rows = *dialog.List().findChild<QTreeView*>()->model();
    const char* expected[] = {"通过", "未通过", "公式出错", "未检测"};
    std::vector<QImage> outlines;
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(expected[row]);
        const QModelIndex first = rows.index(row, 0);
        EXPECT_EQ(first.data(Qt::ToolTipRole).toString().toStdString(), expected[row]);
        EXPECT_EQ(dialog.List().GetPrintItemText(row, 0), std::to_string(row + 1));
        EXPECT_EQ(dialog.List().GetPrintItemText(row, 1), expected[row]);
        EXPECT_EQ(dialog.List().GetPrintItemText(row, 2), "主题" + std::to_string(row + 1));
        const QIcon icon = first.data(Qt::DecorationRole).value<QIcon>();
        ASSERT_FALSE(icon.isNull());
        outlines.push_back(icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_Alpha8));
    }
    // Printed, the state has a column of its own: the number's column would clip it.
    std::vector<std::string> headings;
    ListPrintColumn column;
    for (int i = 0; dialog.List().GetPrintColumn(i, column); ++i)
        headings.push_back(column.heading);
    EXPECT_EQ(headings, (std::vector<std::string>{"序号", "状态", "主题", "公式"}));
    for (std::size_t a = 0; a < outlines.size(); ++a)
        for (std::size_t b = a + 1; b < outlines.size(); ++b)
            EXPECT_NE(outlines[a], outlines[b]) << expected[a] << " and " << expected[b] << " share a shape";
    dialog.reject();
}

// The dialog proposes the clock's month while it is open in the year file, else the books' open month
// (a file of another year, or the clock's month closed).
TEST_F(DataCheck, TheProposedMonthIsOpenInTheYearFile) {
    const QDate today = QDate::currentDate();
    const struct {
        const char* name;
        int calendarYear, closed, expected;
    } cases[] = {
        {"a file of another year", today.year() - 20, 3, 4},
        {"the clock's month open", today.year(), today.month() - 1, today.month()},
        {"the clock's month closed", today.year(), today.month(), std::min(today.month() + 1, 12)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteDefaultMonthCalendar(db(), c.calendarYear);
        db()->execute("Update SysTab Set MM=" + std::to_string(c.closed), platform::dbFailOnError);
        CDataCheckDlg dialog(db(), set.year());
        dialog.show();
        EXPECT_EQ(dialog.control<QComboBox>(res::kDataCheckMonth)->currentIndex() + 1, c.expected);
        dialog.reject();
    }
}

// 新增数据关系检测主题: a long formula is seen whole, not its first twenty characters.
TEST_F(DataCheck, TheTopicDialogShowsALongFormulaWhole) {
    CDataCheckTopicDlg topic(db(), true, 0);
    topic.show();
    const QString formula = QStringLiteral(
        "fse(\"1001\",\"j\",1,12)-fse(\"2001\",\"d\",1,12)+ye(\"1002\",12)-ye(\"2202\",12)+0.00*12345678");
    ASSERT_GE(formula.size(), 80);
    CKwEdit& edit = topic.FormulaEdit();
    edit.setText(formula);
    // The room inside the frame holds the whole text.
    EXPECT_GE(edit.contentsRect().width() - edit.textMargins().left() - edit.textMargins().right(),
              edit.fontMetrics().horizontalAdvance(formula));
    topic.reject();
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
