// The operation-log viewer: the texts of its cells and head, the conditions of its query, and the
// document that shows one work period, and its window.
#include "admin/log_text.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>

#include "admin/log_doc.h"
#include "admin/log_query_dlg.h"
#include "core/root_app.h"
#include "fixtures/account_set.h"
#include "fixtures/test_app.h"
#include "forms/form_data_type.h"
#include "forms/kw_child_frm.h"
#include "forms/kw_forth_view.h"
#include "platform/scripted_prompt.h"
#include "res/menu_ids.h"
#include "res/ui_ids.h"
#include "shell/frame_fixture.h"
#include "ui/dialog_fixture.h"

namespace {

// Checks the log viewer from its text functions up to its window. The first tests give plain
// records and strings to the functions that make cell texts, head texts and query conditions, and
// need no database. The next group logs on to an account set, begins a work period with one entry,
// and then uses the document and the query dialog on that log. The last starts a frame application
// and runs the view-log command, which leads through the query dialog to a form window.
TEST(LogText, CellsOfAnEntry) {
    CLogEntry entry;
    entry.sT = "20070305143009";
    entry.sOp = "张三(101)";
    entry.nTaskID = 22;
    entry.sOpName = "数据备份";
    entry.sNote = "成功";
    // Date and time codes cut their parts out of the 14-digit stamp: from 20070305143009, code 5
    // takes year, month and day as 2007.03.05 and code 8 takes 14:30. An unknown code such as 99
    // gives an empty text.
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {2, "2007"},       {3, "03"},    {4, "05"},        {5, "2007.03.05"}, {6, "03.05"},
        {7, "14:30:09"},   {8, "14:30"}, {9, "14"},        {10, "30"},        {11, "09"},
        {20, "张三(101)"}, {21, "22"},   {22, "数据备份"}, {23, "成功"},      {99, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LogCellText(c.code, entry), c.text) << c.code;
    // The stamp now ends before the month, so hour, minute and second all lie past its end.
    entry.sT = "2007";
    EXPECT_EQ(LogCellText(7, entry), "::") << "a short stamp gives empty parts";
    // The generator's catalogue entries belong to no module type of this program, yet are named.
    entry.sOpName.clear();
    // With the entry's own name cleared, the name has to come from the task number.
    const struct {
        int code;
        const char* name;
    } named[] = {{701, "存货目录"}, {800, "往来客户目录"}, {802, "货币资金帐户目录"}};
    for (const auto& n : named) {
        entry.nTaskID = n.code;
        EXPECT_EQ(LogCellText(22, entry), n.name) << n.code;
    }
    // 799 lies just below the named 800 and still gets no name, so the numbers are matched singly
    // and not as a range.
    entry.nTaskID = 799;
    EXPECT_EQ(LogCellText(22, entry), "");
}

// The note's own text decides what is put in the head. An end equal to the start counts as
// unfinished, just like an empty one, and the page text passed in comes back unchanged with its
// #pp mark.
TEST(LogText, HeadOfAWorkPeriod) {
    CKwOpLog task;
    task.nTask = 12;
    task.nThreadID = 345;
    task.sComputer = "PC1";
    task.sUser = "u";
    task.sT1 = "20070305080910";
    const struct {
        const char* note;
        const char* end;
        const char* text;
    } cases[] = {
        {"任务号", "", "12"},
        {"线程号", "", "345"},
        {"机器名", "", "PC1"},
        {"用户名", "", "u"},
        {"操作时间", "20070305091011", "2007年03月05日08:09:10至09:10:11"},
        {"操作时间", "20070305080910", "2007年03月05日08:09:10至（未结束）"},
        {"操作时间", "", "2007年03月05日08:09:10至（未结束）"},
        {"页码", "", "第 #pp 页"},
    };
    for (const auto& c : cases) {
        // One record serves all cases, so the end is set anew each time, also to empty.
        task.sT2 = c.end;
        EXPECT_EQ(LogHeadText(c.note, task, "第 #pp 页"), c.text) << c.note;
    }
}

TEST(LogText, QueryConditions) {
    // The length of the time without its trailing blanks decides how much of the stamp is
    // compared: 6 characters for a month, 8 for a day. An empty computer adds no condition, and a
    // quote in its name is doubled for SQL.
    const struct {
        const char* time;
        const char* computer;
        const char* condition;
    } periods[] = {
        {"200703  ", "", "Left(sT1,6)='200703'"},
        {"200703", "", "Left(sT1,6)='200703'"},
        {"20070305", "O'Neil", "Left(sT1,8)='20070305' And sComputer='O''Neil'"},
    };
    for (const auto& c : periods)
        EXPECT_EQ(LogPeriodCondition(c.time, c.computer), c.condition);
    // Without an operation, the module gives a range of one hundred numbers: module 2 means 200 up
    // to but not including 300. An operation replaces the range by its leading number alone, so
    // the text after the 7 never gets into the SQL.
    const struct {
        const char* op;
        const char* operation;
        int module;
        const char* condition;
    } entries[] = {
        {"", "", 0, "nTaskID>=0 And nTaskID<100"},
        {"a'b(101)", "", 2, "sOp='a''b(101)' And nTaskID>=200 And nTaskID<300"},
        {"", "122 数据备份", 1, "nTaskID=122"},
        {"", "7;drop table x", 0, "nTaskID=7"},
    };
    for (const auto& c : entries)
        EXPECT_EQ(LogEntryCondition(c.op, c.operation, c.module), c.condition);
}

// The data members stand below SetUp() but are all constructed before it runs. The account set
// takes the application and so must follow it.
struct LogDocument : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(set.logOn());
        ASSERT_TRUE(CKwOpLog::BeginWork(""));
        // Kept so that tests can recognise the running period in the list by its number.
        task = app.GetOpLog().nTask;
        // The object is thrown away at once; it is created only for its effect, which is to write
        // an entry to the log.
        CKwOpLog(22, "第一条");
    }
    test::TestApp app;
    test::AccountSet set{app};
    platform::ScopedScriptedPrompt prompt;
    int task = 0;
};

TEST_F(LogDocument, SavedStateOfAnotherSizeIsReplacedByTheDefaults) {
    CKwLogDoc doc;
    // Two items where five are expected: the whole state is dropped, including the time that could
    // have been used.
    doc.FormSettings() = {"199901  ", "x"};
    doc.OnFormAttached();
    ASSERT_EQ(doc.FormSettings().size(), 5u);
    EXPECT_EQ(doc.m_sTime.size(), 8u);
    // Six digits and two blanks stand for a whole month, the form that the query conditions trim.
    EXPECT_TRUE(doc.m_sTime.ends_with("  "));
    EXPECT_EQ(doc.m_sComputer, "");

    // A state of the right size is kept, and its fifth item becomes the number of the period to
    // show.
    doc.FormSettings() = {"20070305", "PC", "", "", "17"};
    doc.OnFormAttached();
    EXPECT_EQ(doc.m_task.nTask, 17);
}

TEST_F(LogDocument, TheBuiltInDefinitionFillsItsFourColumns) {
    CKwLogDoc doc;
    CFormDef& def = doc.Definition();
    doc.DefineDefaultTitle(&def);
    doc.DefineDefaultColumns(&def);
    doc.DefineDefaultNotes(&def);
    EXPECT_EQ(def.columns.size(), 14u);
    EXPECT_EQ(def.notes.size(), 16u);
    // The result is the position among the displayed columns, counted from 0, or -1 for a code
    // that is not displayed, such as 2.
    EXPECT_EQ(def.FindDisplayColumn(7), 0);
    EXPECT_EQ(def.FindDisplayColumn(2), -1);
    EXPECT_EQ(def.FindDisplayColumn(23), 3);
}

TEST_F(LogDocument, TheQueryListsTheMonthsPeriodsAndTheOffSwitchRefuses) {
    // The period's own start supplies the month, so the test does not depend on the day it is run.
    CLogQueryDlg query(app.GetOpLog(), app.GetOpLog().sT1.substr(0, 6) + "  ", "", "", "");
    query.show();
    ASSERT_EQ(query.Tasks().GetItemCount(), 1);
    EXPECT_EQ(query.Tasks().GetItemText(0, 0), std::to_string(task));
    // A new time takes effect only with Refresh(), which reads the list again.
    query.Tasks().m_sTime = "199901  ";
    query.Tasks().Refresh();
    EXPECT_EQ(query.Tasks().GetItemCount(), 0);

    app.SetLogging(false);
    CKwLogDoc doc;
    // With logging off, the document refuses before any query dialog has to be answered.
    EXPECT_FALSE(doc.QueryParameters(1));
    EXPECT_EQ(prompt.lastText(), "日志开关未打开！");
}

TEST_F(LogDocument, TheRunningPeriodIsNotCleared) {
    CLogQueryDlg query(app.GetOpLog(), app.GetOpLog().sT1.substr(0, 6) + "  ", "", "", "");
    query.show();
    // The only row is the period begun in SetUp(), which is still running.
    query.Tasks().SelectItem(0);
    query.Tasks().OnCommand(43007);
    EXPECT_EQ(prompt.lastText(), "不能删除当前任务！");
    EXPECT_EQ(query.Tasks().GetItemCount(), 1);
}

// The log as the view-log command opens it in the running program.
struct LogWindow : ::testing::Test {
    struct LogType : CFormDataType {
        LogType() : CFormDataType(5, 320) { SetLogFactories(LogDocumentMaker(), LogViewMaker()); }
    };
    struct LogApp : shelltest::FrameApp {
        void RegisterModuleTypes() override { add<LogType>(); }
    };
    // The application starts only here, when the temporary home and the scripted prompt, both
    // declared ahead of it, are in place.
    void SetUp() override { ASSERT_TRUE(app.Start()); }

    shelltest::TemporaryHome home;
    platform::ScopedScriptedPrompt prompt;
    LogApp app;
};

TEST_F(LogWindow, IsAFormWindowWithItsContextMenuAndPutsTheInfoBoxAway) {
    // Shown first, as otherwise its absence at the end would prove nothing.
    app.frame().ShowControlBar(res::kBarInfoBox, true);
    // Set up before the command, because the command does not return while the modal dialog is
    // open.
    test::answerModalWhenIdle<CLogQueryDlg>([](CLogQueryDlg& query) {
        query.Tasks().SelectItem(0);
        query.OnCommand(res::kIdOk);
    });
    app.ExecuteCommand(res::kCmdViewLog);
    auto* frame = dynamic_cast<CFormChildFrm*>(app.frame().ActiveChild());
    ASSERT_NE(frame, nullptr);
    auto* view = dynamic_cast<CForthView*>(frame->GetView());
    ASSERT_NE(view, nullptr);
    // Lets pending events run, so that the bar is checked in its settled state.
    QApplication::processEvents();
    EXPECT_FALSE(app.frame().IsBarVisible(res::kBarInfoBox));
    // The menu is built by this call, so it has to come before the menu is looked at.
    view->PrepareContextMenu();
    ASSERT_NE(view->ContextMenu(), nullptr);
    EXPECT_FALSE(view->ContextMenu()->actions().isEmpty());
}

}  // namespace
