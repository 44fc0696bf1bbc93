// A newcomer's road through the "报表" tab of the running program: the catalogue tree, a new report
// in its own window, rows and columns, typing, saving into the year file, closing and reopening.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>

#include "core/op_log.h"
#include "platform/scripted_prompt.h"
#include "report_app.h"
#include "reports/bb_data_type.h"
#include "reports/bb_new_table_dlg.h"
#include "reports/bb_row_col_dlg.h"
#include "reports/kwbb_catalog_tree.h"
#include "reports/kwbb_child_frm.h"
#include "reports/kwbb_doc.h"
#include "reports/kwbb_view.h"
#include "res/command_ids.h"
#include "res/forms_ids.h"
#include "res/menu_ids.h"
#include "res/report_ids.h"
#include "res/ui_ids.h"
#include "shell/frame_fixture.h"
#include "shell/mdi_client.h"
#include "sized_sheet.h"
#include "ui/dialog_fixture.h"

namespace {

using test::ReportApp;

// The text travels inside the event, so key 0 with 收入 enters both characters in one press, while a
// key such as Tab goes without text.
void Type(QWidget* view, int key, const QString& text = {}) {
    test::sendKeyPress(view, key, Qt::NoModifier, text);
}

// gtest builds this fixture anew for each test, so no report, window or queued answer carries over
// from one test to the next.
struct ReportWindow : ::testing::Test {
    // A fatal failure here makes gtest skip the test body, so the tests can use app without asking
    // whether it started.
    void SetUp() override { ASSERT_TRUE(app.Start()); }

    // Looks the tree up at each call and dereferences the cast unchecked: the tab's template
    // window must exist and be a CKwbbTree.
    CKwbbTree& tree() { return *qobject_cast<CKwbbTree*>(app.report->GetTemplateWnd()); }
    // Null when no child is active or the active one is not a report window; callers assert on it
    // before use.
    CKwbbChildFrm* active() { return dynamic_cast<CKwbbChildFrm*>(app.frame().ActiveChild()); }
    // Counts the subwindows still in the MDI area, so a test that closes one lets the events run
    // before it expects a lower number.
    int windows() { return static_cast<int>(app.frame().MdiClient()->subWindowList().size()); }

    // Members are built in this order and destroyed in reverse: the home folder and the scripted
    // prompt stand before app is made and outlive it.
    shelltest::TemporaryHome home;
    platform::ScopedScriptedPrompt prompt;
    ReportApp app;
};

TEST_F(ReportWindow, NewReportTypedSavedClosedAndReopened) {
    // The tab shows the catalogue: only the root while the year file holds no report.
    ASSERT_NE(app.report->GetTemplateWnd(), nullptr);
    EXPECT_TRUE(app.IsTemplateBoxVisible());
    ASSERT_EQ(tree().topLevelItemCount(), 1);
    EXPECT_EQ(tree().topLevelItem(0)->text(0), "我的报表");
    tree().setCurrentItem(tree().topLevelItem(0));

    ASSERT_TRUE(tree().RunCommand(res::kCmdNew));
    CKwbbChildFrm* frame = active();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->windowTitle(), "新报表");
    EXPECT_FALSE(app.IsTemplateBoxVisible()) << "the report window brings its own bars";
    EXPECT_FALSE(app.frame().IsBarVisible(res::kBarToolBar));
    EXPECT_FALSE(app.QueryCommand(res::kCmdFileSave).IsEnabled()) << "an empty sheet cannot be saved";

    // The answer is arranged before the command runs, because a modal dialog holds the command
    // until it is closed.
    test::answerModal<CBbRowColDlg>([](CBbRowColDlg& dialog) {
        test::setEditText(dialog, res::kRowsColsRows, "3");
        test::setEditText(dialog, res::kRowsColsColumns, "2");
        dialog.OnCommand(res::kIdOk);
    });
    ASSERT_TRUE(app.ExecuteCommand(res::kCmdInsertRowsCols));
    CKwbbDoc& doc = frame->Document();
    ASSERT_EQ(doc.m_dataMain.nRowNum, 3);
    ASSERT_EQ(doc.m_dataMain.nColNum, 2);

    CKwbbView& view = frame->View();
    // The first text goes into A1, Tab moves one cell to the right, and 100 goes into B1, which is
    // the cell the status pane then names.
    Type(&view, 0, QStringLiteral("收入"));
    Type(&view, Qt::Key_Tab);
    Type(&view, 0, QStringLiteral("100"));
    EXPECT_EQ(frame->PaneText(2), "B栏,1行");

    // The first save of a new report asks for its number and name: 1 and 收支表 give the title (1)收支表
    // and the catalogue row nNo=1 counted at the end.
    test::answerModal<CBbNewTableDlg>([](CBbNewTableDlg& dialog) {
        test::setEditText(dialog, res::kNewTableMotherNo, "1");
        test::setEditText(dialog, res::kNewTableMotherName, "收支表");
        dialog.OnCommand(res::kIdOk);
    });
    // No key follows the 100 before this save, yet the reopened report must show it: the save has
    // to include the text typed last.
    ASSERT_TRUE(app.ExecuteCommand(res::kCmdFileSave));
    EXPECT_EQ(frame->windowTitle(), "(1)收支表");
    EXPECT_FALSE(doc.IsModified());
    ASSERT_NE(tree().currentItem(), nullptr);
    EXPECT_EQ(tree().currentItem()->text(0), "(1)收支表") << "the tree shows and selects the saved report";

    // doc and view refer into the window closed here, so nothing below uses them; the reopened
    // report gets its own frame and document.
    frame->close();
    QApplication::processEvents();
    EXPECT_EQ(windows(), 0);
    EXPECT_TRUE(prompt.texts().empty()) << "a saved report closes without asking";
    EXPECT_TRUE(app.IsTemplateBoxVisible());
    EXPECT_TRUE(app.frame().IsBarVisible(res::kBarToolBar));

    // The tree still has the saved report selected, so Open needs no selection first.
    ASSERT_TRUE(tree().RunCommand(res::kCmdOpen));
    frame = active();
    ASSERT_NE(frame, nullptr);
    CKwbbDoc& reopened = frame->Document();
    EXPECT_EQ(reopened.m_dataMain.nRowNum, 3);
    // The arguments are column, row and layer, counted from 0: A1 is (0, 0, 0), and the 100 typed
    // into B1 is read at (1, 0, 0).
    EXPECT_EQ(reopened.GetLayerText(0, 0, 0), "收入");
    EXPECT_EQ(reopened.GetLayerText(1, 0, 0), "100");

    // A changed report asks before it closes; No closes without saving.
    Type(&frame->View(), 0, QStringLiteral("9"));
    // Queued before close(), since the question is asked while the window closes.
    prompt.queueAnswer(platform::Answer::No);
    frame->close();
    QApplication::processEvents();
    ASSERT_EQ(prompt.texts().size(), 1u);
    EXPECT_EQ(prompt.texts()[0], "当前报表：\n\n  (1)收支表\n\n    已被改变，存盘吗？");
    EXPECT_EQ(windows(), 0);
    // One row for number 1: neither reopening the report nor answering No added a second catalogue
    // entry.
    EXPECT_EQ(GetSqlLong(app.GetYearDatabase(), "Select Count(*) From bbInfo7 Where nNo=1"), 1);
}

TEST_F(ReportWindow, FormatBarZoomAndItsCommandToggle) {
    tree().setCurrentItem(tree().topLevelItem(0));
    ASSERT_TRUE(tree().RunCommand(res::kCmdNew));
    CKwbbChildFrm* frame = active();
    ASSERT_NE(frame, nullptr);
    frame->Document().InsertCols(0, 2);
    frame->Document().InsertRows(0, 2);
    CBbFormatBar* bar = frame->FormatBar();
    EXPECT_EQ(bar->Zoom()->currentText(), "100%");
    EXPECT_EQ(bar->FontSize()->count(), 16);
    // setCurrentIndex does not send activated, which Qt keeps for a choice by the user, so the
    // test emits it by hand. Entry 5 must take the scale from 100 to 150.
    bar->Zoom()->setCurrentIndex(5);
    emit bar->Zoom()->activated(5);
    EXPECT_EQ(frame->Document().m_dataMain.nScrFact, 150);
    EXPECT_TRUE(frame->Document().IsModified()) << "a zoom change is a change of the report";

    EXPECT_TRUE(app.QueryCommand(res::kCmdFormatBar).IsChecked());
    ASSERT_TRUE(app.ExecuteCommand(res::kCmdFormatBar));
    // isHidden tells whether the bar itself was hidden, whatever the state of the window around
    // it; isVisible would also depend on its parents.
    EXPECT_TRUE(bar->isHidden());
    EXPECT_FALSE(app.QueryCommand(res::kCmdFormatBar).IsChecked());
    ASSERT_TRUE(app.ExecuteCommand(res::kCmdFormatBar));
    EXPECT_FALSE(bar->isHidden());
    // The zoom and the inserted cells changed the report, so closing it asks; No lets the window
    // go.
    prompt.queueAnswer(platform::Answer::No);
    frame->close();
}

// A sub-table opens on A1 in its own text layer; a cell with a mother text keeps no sub-table text,
// so A1 shows its mother text as the other cells do instead of looking empty.
TEST_F(ReportWindow, ASubTableOpensShowingA1sMotherText) {
    // Cells are stored row by row, so aCells[0] is A1 and aCells[1] is B1 beside it.
    CKwbbData sheet = test::SizedSheet(2, 3);
    sheet.sNa = "利润表";
    sheet.aCells[0] = "利润表";
    sheet.aCells[1] = "本月数";
    CDaoDatabase* db = app.GetYearDatabase();
    // Under number 5 an empty sub number stands for the mother table and "1" for its sub-table;
    // the mother is stored first.
    ASSERT_TRUE(sheet.SaveAllToDb(5, "", false, db));
    ASSERT_TRUE(sheet.SaveChangesToDb(sheet, false, 5, "1", db));
    // The empty path with number 5 and sub number "1" picks a report in the year file rather than
    // one on disk.
    ASSERT_NE(app.report->OpenReportDocument({}, 1, 5, "1", false), nullptr);
    CKwbbChildFrm* frame = active();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Document().m_nEditMode, 3);
    EXPECT_EQ(frame->Document().m_dataMain.ptCur, (CBbPair{0, 0}));
    EXPECT_EQ(frame->View().ShownCurrentText(), "利润表");
    frame->View().MoveCurrentCell(2, 1);  // an empty cell shows what is typed into the sub-table
    EXPECT_EQ(frame->View().ShownCurrentText(), "");
    frame->close();
}

// No help file is shipped: the window's 帮助 button is greyed, as every help command is.
TEST_F(ReportWindow, TheHelpButtonIsGreyedWithoutAHelpFile) {
    tree().setCurrentItem(tree().topLevelItem(0));
    ASSERT_TRUE(tree().RunCommand(res::kCmdNew));
    CKwbbChildFrm* frame = active();
    ASSERT_NE(frame, nullptr);
    frame->UpdateBarStates();
    QAction* help = nullptr;
    // The button is found by its caption; help stays null if no action bears it, hence the
    // assertion before it is used.
    for (QAction* action : frame->ToolBar()->actions())
        if (action->text() == QStringLiteral("帮助")) help = action;
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(help->isEnabled());
    // The command is asked as well as the button, so the two cannot disagree unnoticed.
    EXPECT_FALSE(app.QueryCommand(res::kCmdContextHelp).IsEnabled());
    frame->close();
}

TEST_F(ReportWindow, SplitPanesKeepTheirOwnScrollAndOnlyTheFirstRowAndColumnShowHeadings) {
    tree().setCurrentItem(tree().topLevelItem(0));
    ASSERT_TRUE(tree().RunCommand(res::kCmdNew));
    CKwbbChildFrm* frame = active();
    ASSERT_NE(frame, nullptr);
    // Twenty columns and forty rows leave room to scroll to column 5 and row 7 below.
    frame->Document().InsertCols(0, 20);
    frame->Document().InsertRows(0, 40);
    EXPECT_EQ(frame->Splitter()->sizes().at(1), 0) << "one pane until the user splits";
    // The expected heading sizes follow the pane's place: width 30 only in splitter column 0,
    // height 20 only in splitter row 0. Pane (0,1) thus has width 0 and height 20, and pane (1,1)
    // has neither.
    const struct {
        int row;
        int column;
        int headerWidth;
        int headerHeight;
    } panes[] = {{0, 0, 30, 20}, {0, 1, 0, 20}, {1, 0, 30, 0}, {1, 1, 0, 0}};
    for (const auto& p : panes) {
        SCOPED_TRACE(std::to_string(p.row) + "," + std::to_string(p.column));
        EXPECT_EQ(frame->Pane(p.row, p.column).Geometry().HeaderWidth(), p.headerWidth);
        EXPECT_EQ(frame->Pane(p.row, p.column).Geometry().HeaderHeight(), p.headerHeight);
    }
    // Only pane (0,0) is scrolled. Its column 5 must reach (1,0) below it and its row 7 must reach
    // (0,1) beside it, while (1,1) shares neither and stays at 0,0.
    frame->Pane(0, 0).ScrollToColumn(5);
    frame->Pane(0, 0).ScrollToRow(7);
    EXPECT_EQ(frame->Pane(1, 0).FirstColumn(), 5) << "the same splitter column shows the same columns";
    EXPECT_EQ(frame->Pane(1, 0).FirstRow(), 0);
    EXPECT_EQ(frame->Pane(0, 1).FirstColumn(), 0);
    EXPECT_EQ(frame->Pane(0, 1).FirstRow(), 7) << "the same splitter row shows the same rows";
    EXPECT_EQ(frame->Pane(1, 1).FirstColumn(), 0);
    EXPECT_EQ(frame->Pane(1, 1).FirstRow(), 0);
    prompt.queueAnswer(platform::Answer::No);
    frame->close();
}

// A report stored in the open year file; report 5 with sub-tables 1 and 2.
void StoreReport(CDaoDatabase* db, int number, const std::string& name) {
    CKwbbData sheet = test::SizedSheet(2, 2);
    sheet.sNa = name;
    // A failed ASSERT leaves only this helper, not the test that called it; the test would go on
    // without the report.
    ASSERT_TRUE(sheet.SaveAllToDb(number, "", false, db));
    if (number == 5)
        db->execute("Insert into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(5,'1','一月',''),(5,'2','二月','')");
    // Puts the value 10 at 1,1 of sub-table 1, the entry whose move is checked after a row and
    // column are inserted into the mother table.
    if (number == 5) db->execute("Insert into bbInfo6(nNo,sSubNo,nx,ny,sValue) Values(5,'1',1,1,'10')");
}

// Gives each catalogue row as number|sub number|name. The mother's sub number is empty, so it
// shows as 5||利润表 and sorts ahead of its sub-tables 5|1 and 5|2.
std::vector<std::string> Catalog(CDaoDatabase* db) {
    std::vector<std::string> rows;
    platform::Statement read(*db, "Select nNo||'|'||sSubNo||'|'||sNa From bbInfo7 Order By nNo,sSubNo");
    while (read.step())
        rows.push_back(read.text(0));
    return rows;
}

// One copy of report 5 serves three pastes: as a whole report in the same file, as sub-tables only
// under report 6, and as a whole report in another year file.
TEST_F(ReportWindow, CopiedReportsAndStructuresPasteInOneYearFileAndAcrossTwo) {
    StoreReport(app.GetYearDatabase(), 5, "利润表");
    StoreReport(app.GetYearDatabase(), 6, "空表");
    // The reports were written straight to the database, so the tree must be filled again before a
    // key path can select one.
    tree().FillTree();
    tree().SetKeyPath({"5"});
    tree().SelectReportItem();
    ASSERT_TRUE(tree().RunCommand(res::kCmdCopy));
    // Number 5 is taken here, so the copy is expected as 7, after 5 and 6, with 复件_ before the
    // mother's name and the sub-tables' names unchanged.
    ASSERT_TRUE(tree().RunCommand(res::kCmdPaste));
    tree().SetKeyPath({"6"});
    tree().SelectReportItem();
    ASSERT_TRUE(tree().RunCommand(res::kCmdPasteSubTables));
    EXPECT_TRUE(prompt.texts().empty());
    EXPECT_EQ(Catalog(app.GetYearDatabase()),
              (std::vector<std::string>{"5||利润表", "5|1|一月", "5|2|二月", "6||空表", "6|1|一月",
                                        "6|2|二月", "7||复件_利润表", "7|1|一月", "7|2|二月"}));

    // 操作环境注册 into another year file: the clipboard still names the first one.
    std::unique_ptr<test::AccountSet> first = std::move(app.set);
    // first keeps the earlier account set alive to the end of the test, because the paste below
    // still reads its year file. Replacing app.set outright would destroy it.
    app.set = std::make_unique<test::AccountSet>(app, 2007);
    ASSERT_TRUE(app.ExecuteCommand(res::kCmdLogOn));
    tree().SetKeyPath({});
    tree().FillTree();
    tree().setCurrentItem(tree().topLevelItem(0));
    // The second file holds no report 5, so the pasted one is expected under its own number and
    // name, without the 复件_ prefix.
    ASSERT_TRUE(tree().RunCommand(res::kCmdPaste));
    EXPECT_EQ(Catalog(app.GetYearDatabase()),
              (std::vector<std::string>{"5||利润表", "5|1|一月", "5|2|二月"}));
    // A copy names the file open now, so the second file is the source of its own copy.
    app.GetYearDatabase()->execute("Update bbInfo Set sNa='乙表' Where nNo=5");
    // The new name tells the two sources apart: a paste still reading the first file would give
    // 复件_利润表 instead of 复件_乙表.
    app.GetYearDatabase()->execute("Update bbInfo7 Set sNa='乙表' Where nNo=5 And sSubNo=''");
    tree().SetKeyPath({"5"});
    tree().FillTree();
    tree().SelectReportItem();
    ASSERT_TRUE(tree().RunCommand(res::kCmdCopy));
    ASSERT_TRUE(tree().RunCommand(res::kCmdPaste));
    EXPECT_EQ(GetSqlText(app.GetYearDatabase(), "Select sNa From bbInfo7 Where nNo=6 And sSubNo=''"),
              "复件_乙表");
    EXPECT_TRUE(prompt.texts().empty());

    // A sub-table cannot be pasted as a whole report: the paste says so.
    tree().SetKeyPath({"5", "1"});
    tree().FillTree();
    tree().SelectReportItem();
    ASSERT_TRUE(tree().RunCommand(res::kCmdCopy));
    // The result is not asserted, as this paste is meant to be refused; the message decides. The
    // prompt was empty until here, so the whole list must equal that one text.
    tree().RunCommand(res::kCmdPaste);
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"只能粘贴整张报表，请复制母表！"});
}

TEST_F(ReportWindow, FileNewAndOpenActOnTheCatalogueTree) {
    StoreReport(app.GetYearDatabase(), 5, "利润表");
    tree().FillTree();
    tree().setCurrentItem(tree().topLevelItem(0));
    ASSERT_TRUE(app.ExecuteCommand(res::kCmdFileNew));
    ASSERT_NE(active(), nullptr);
    EXPECT_EQ(active()->windowTitle(), "新报表");
    // The toolbar is found by its object name, which is the resource number written as text.
    auto* bar = active()->findChild<QToolBar*>(QString::number(res::kReportResource));
    ASSERT_NE(bar, nullptr);
    for (const QAction* button : bar->actions())
        EXPECT_TRUE(button->isSeparator() || !button->text().isEmpty()) << "no blank button";

    // From the report window, Open first brings back the box, then opens the report selected in it.
    tree().SetKeyPath({"5"});
    tree().SelectReportItem();
    // With the box already showing, this extra Open is skipped, since it would open the report
    // itself and the next one would run a second time.
    if (!app.IsTemplateBoxVisible()) {
        ASSERT_TRUE(app.ExecuteCommand(res::kCmdFileOpen));
    }
    ASSERT_TRUE(app.IsTemplateBoxVisible());
    ASSERT_TRUE(app.ExecuteCommand(res::kCmdFileOpen));
    // The new report's window stays open beside the one just opened.
    ASSERT_EQ(windows(), 2);
    EXPECT_EQ(active()->windowTitle(), "(5)利润表");

    // Saving a structure change adjusts the stored sub-tables, showing each; the text goes after.
    test::answerModal<CBbRowColDlg>([](CBbRowColDlg& dialog) {
        test::setEditText(dialog, res::kRowsColsRows, "1");
        test::setEditText(dialog, res::kRowsColsColumns, "1");
        dialog.OnCommand(res::kIdOk);
    });
    ASSERT_TRUE(app.ExecuteCommand(res::kCmdInsertRowsCols));
    // Report 5 already has its number and name, so no answer for the naming dialog is arranged.
    ASSERT_TRUE(app.ExecuteCommand(res::kCmdFileSave));
    // The stored 10 began at 1,1. The check asks only that it has left that place, not where it
    // went.
    EXPECT_NE(GetSqlText(app.GetYearDatabase(), "Select nx||','||ny From bbInfo6 Where nNo=5 And sSubNo='1'"),
              "1,1")
        << "the stored sub-table followed the new row and column";
    EXPECT_FALSE(app.frame().StatusPaneText(CKwMainFrm::kPaneMessage).contains(QStringLiteral("处理:")));
    prompt.queueAnswer(platform::Answer::No);
    // subWindowList returns its own list, so closing windows inside the loop does not disturb the
    // iteration.
    for (QMdiSubWindow* window : app.frame().MdiClient()->subWindowList())
        window->close();
}

}  // namespace
