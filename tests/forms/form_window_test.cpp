/*
 * Opens, closes and reopens documents of a scripted module in a running program and checks the
 * recorded steps, the number of living documents, the windows, the menus and the stored settings.
 * Documents are opened through the template list, by form key or directly from a template item;
 * the script they share must hold its answers before the opening. Closed windows and the documents
 * they keep are deleted only when control is back in the event loop, so ReturnToLoop has to run
 * before a test counts what is left. The menu merge is tested on bare menus without the program.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "core/sys_cs_row.h"
#include "forms/form_window_fixture.h"
#include "forms/kw_child_frm.h"
#include "forms/save_as_text_sheet.h"
#include "platform/database.h"
#include "res/command_ids.h"
#include "res/forms_ids.h"
#include "res/list_ids.h"
#include "res/menu_ids.h"
#include "shell/mdi_client.h"
#include "shell/menu_builder.h"
#include "shell/template_box.h"

namespace {

using formtest::FormWindows;
using formtest::kModule;

// Keeps the order of the menus, so comparing two lists also compares positions.
QStringList Titles(const QList<QAction*>& menus) {
    QStringList titles;
    for (QAction* menu : menus)
        titles << menu->text();
    return titles;
}

// Returns the notes in rowid order, without trailing blanks, so that tests can compare the whole
// list and notice a missing or an extra entry.
std::vector<std::string> LogNotes(CDaoDatabase* log, int code) {
    std::vector<std::string> notes;
    platform::Statement rows(*log, "SELECT RTrim(sNote) FROM KwLog WHERE nTaskID=?1 ORDER BY rowid");
    rows.bind(1, static_cast<std::int64_t>(code));
    while (rows.step())
        notes.push_back(rows.text(0));
    return notes;
}

// The order in which an opening asks the document, and what a refusal leaves behind.
TEST_F(FormWindows, OpeningAsksTheDocumentInOrderAndARefusalLeavesNothing) {
    // `mode` counts only without arguments, because OpenFormItemWithArgs is not given one. `steps`
    // is the complete expected record, so an extra question to the document fails as well.
    struct Case {
        const char* name;
        bool withArgs;
        int mode;
        bool propertiesOnly;
        bool parameters;
        bool handlesArgs;
        std::vector<std::string> steps;
        bool opened;
    };
    // Handled arguments replace the parameter query: that case sets `parameters` to false and
    // still loads, with no "query" step. Unhandled arguments fall back to "query 1", whose refusal
    // then ends the opening.
    const Case cases[] = {
        {"new", false, 0, false, true, false, {"attach", "query 0", "new"}, true},
        {"open", false, 1, false, true, false, {"attach", "query 1", "load"}, true},
        {"parameters refused", false, 1, false, false, false, {"attach", "query 1"}, false},
        {"properties only", false, 1, true, true, false, {"attach"}, false},
        {"arguments handled", true, 1, false, false, true, {"attach", "args 1", "load"}, true},
        {"arguments not handled", true, 1, false, true, false, {"attach", "args 1", "query 1", "load"}, true},
        {"arguments and parameters refused",
         true,
         1,
         false,
         false,
         false,
         {"attach", "args 1", "query 1"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& script = app.script;
        // This also sets `alive` to 0, which is right only because the previous case ended with no
        // living document.
        script = {c.parameters, c.handlesArgs, false, {}, 0};
        const int frames = static_cast<int>(app.frame().MdiClient()->subWindowList().size());
        const CFormItem item = copies().Items().front();
        // A properties-only opening shows the properties sheet modally: close it unchanged.
        if (c.propertiesOnly)
            QTimer::singleShot(0, [] {
                if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
            });
        CKwDoc* doc = c.withArgs ? copies().OpenFormItemWithArgs(item, {"2006"}, true)
                                 : copies().OpenFormItem(item, c.mode, true, c.propertiesOnly);
        EXPECT_EQ(script.steps, c.steps);
        EXPECT_EQ(doc != nullptr, c.opened);
        // Checked before the loop runs: a refused document must already be gone when the call
        // returns, not merely be waiting for deletion.
        EXPECT_EQ(script.alive, c.opened ? 1 : 0);
        EXPECT_EQ(app.frame().MdiClient()->subWindowList().size(), frames + (c.opened ? 1 : 0));
        if (doc) doc->CloseDocument();
        formtest::ReturnToLoop();
        EXPECT_EQ(script.alive, 0);
    }
}

// The road a user takes: the tab's list, a document in a maximised frame with the merged menus and
// its own bars, and back to the template box when it closes.
TEST_F(FormWindows, ListOpensAMaximisedFrameWithMergedMenusAndClosingBringsTheBoxBack) {
    ASSERT_EQ(app.box().TabCount(), 1);
    EXPECT_EQ(app.type->GetTemplateWnd()->parentWidget() != nullptr, true);
    // One row comes from the fixed template and three from the template that allows copies.
    ASSERT_EQ(list().GetItemCount(), 4);
    EXPECT_EQ(list().GetItemText(1, 0), "样表");
    EXPECT_EQ(list().GetItemText(1, 3), "样表的说明");
    EXPECT_TRUE(list().GetItemMark(1));
    EXPECT_FALSE(list().GetItemMark(3)) << "the operator lacks the permission 9999";
    EXPECT_FALSE(list().ChangeItemMark(1, false)) << "the user cannot change a check box";
    // Taken before the opening, to be compared with the menu bar after the document has closed.
    const QStringList ownMenus = Titles(app.frame().menuBar()->actions());

    Select(kModule, 0);
    app.type->OpenDocument();

    ASSERT_EQ(app.frame().MdiClient()->subWindowList().size(), 1);
    auto* frame = dynamic_cast<CFormChildFrm*>(app.frame().ActiveChild());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isMaximized());
    EXPECT_EQ(frame->windowTitle(), "样表");
    EXPECT_EQ(Titles(app.frame().menuBar()->actions()),
              QStringList({"文件(&F)", "编辑(&E)", "查看(&V)", "窗口(&W)", "帮助(&H)"}));
    // While the document is open its frame brings its own bars, so those of the main window are
    // put away.
    EXPECT_FALSE(app.frame().IsBarVisible(res::kBarToolBar));
    EXPECT_FALSE(app.frame().IsBarVisible(res::kBarStatusBar));
    EXPECT_FALSE(app.IsTemplateBoxVisible());
    EXPECT_EQ(frame->PaneText(1), QString::fromStdString("操作：101," + app.GetDataFile().GetOperatorName()));
    // The whole list is compared, so the opening must write exactly one note.
    EXPECT_EQ(LogNotes(app.GetLogDatabase(), res::kLogOpenDocument),
              std::vector<std::string>{"打开文档：样表"});

    // The view menu's bars are the frame's own.
    QMenu* view = app.frame().menuBar()->actions()[2]->menu();
    std::vector<int> ids;
    for (QAction* action : view->actions())
        ids.push_back(CommandIdOf(action));
    EXPECT_NE(std::ranges::find(ids, res::kFrameToolBar), ids.end());
    EXPECT_EQ(std::ranges::find(ids, res::kBarToolBar), ids.end());
    app.ExecuteCommand(res::kFrameToolBar);
    EXPECT_TRUE(frame->ToolBar()->isHidden());
    // The document's properties stay grey until the properties sheet exists.
    EXPECT_FALSE(app.QueryCommand(res::kCmdDocProperties).IsEnabled());
    // Save as text reaches the document's wizard.
    bool wizardShown = false;
    // Started before the command because the wizard is modal and blocks it. The cast leaves the
    // flag false if some other window is on top.
    QTimer::singleShot(0, [&wizardShown] {
        if (auto* sheet = dynamic_cast<CSaveAsTextSheet*>(QApplication::activeModalWidget())) {
            wizardShown = true;
            sheet->reject();
        }
    });
    app.ExecuteCommand(res::kCmdSaveAsText);
    EXPECT_TRUE(wizardShown);

    app.ExecuteCommand(res::kCmdFileClose);
    // The window and its document are deleted here; the checks on the empty window list and on
    // `alive` depend on it.
    formtest::ReturnToLoop();
    EXPECT_TRUE(app.frame().MdiClient()->subWindowList().isEmpty());
    EXPECT_EQ(Titles(app.frame().menuBar()->actions()), ownMenus);
    EXPECT_TRUE(app.frame().IsBarVisible(res::kBarToolBar));
    EXPECT_TRUE(app.IsTemplateBoxVisible());
    EXPECT_EQ(app.script.alive, 0);
}

TEST_F(FormWindows, TheWindowMenuListsTheOpenDocumentsAndActivatesTheChosenOne) {
    Select(kModule, 0);
    app.type->OpenDocument();
    Select(kModule, 1);
    app.type->OpenDocument();
    // Creation order makes index 0 the first document opened, whichever window is active; the menu
    // numbers its entries the same way.
    const QList<QMdiSubWindow*> windows = app.frame().MdiClient()->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(windows.size(), 2);
    ASSERT_EQ(app.frame().ActiveChild(), windows[1]);

    QMenu* menu = app.frame().menuBar()->actions()[3]->menu();
    ASSERT_NE(menu, nullptr);
    // Only the window entries are checkable, which keeps the other commands of the menu out. An
    // asterisk marks the checked entry, the active window.
    const auto listed = [menu] {
        QStringList texts;
        for (QAction* action : menu->actions())
            if (action->isCheckable()) texts << action->text() + (action->isChecked() ? "*" : "");
        return texts;
    };
    for (int twice = 0; twice < 2; ++twice) {  // shown again, the list is made anew, not appended
        // The list is built when the menu is about to show, so the signal is sent by hand and no
        // popup is needed.
        emit menu->aboutToShow();
        EXPECT_EQ(listed(),
                  QStringList({"&1 " + windows[0]->windowTitle(), "&2 " + windows[1]->windowTitle() + "*"}));
    }
    // Entry 1 is the inactive window at this point, so activation has to change for the check
    // below to pass.
    for (QAction* action : menu->actions())
        if (action->text().startsWith("&1")) action->trigger();
    EXPECT_EQ(app.frame().MdiClient()->activeSubWindow(), windows[0]);
}

TEST_F(FormWindows, AnItemThatRefusesNewOpensOnlyExistingData) {
    struct Case {
        int form;
        int mode;
        bool opens;
    };
    // Form 1 refuses new data but opens existing data; form 2 needs the permission 9999, which the
    // operator lacks, and does not open at all.
    for (const Case c : {Case{1, 0, false}, Case{1, 1, true}, Case{0, 0, true}, Case{2, 1, false}}) {
        SCOPED_TRACE(std::to_string(c.form) + " mode " + std::to_string(c.mode));
        Select(kModule, c.form);
        // This formula fits the rows listed, not every possible one. A row {0, 1, true} would
        // expect New to be disabled although form 0 allows it.
        EXPECT_EQ(list().IsCommandEnabled(res::kCmdNew), c.opens && c.mode == 0);
        if (c.mode == 0) {
            app.type->NewDocument();
        } else {
            app.type->OpenDocument();
        }
        EXPECT_EQ(app.script.alive, c.opens ? 1 : 0);
        // Closes what the case opened, so that `alive` is back at 0 for the next one.
        for (auto& doc : copies().GetDocuments())
            if (doc) doc->CloseDocument();
        formtest::ReturnToLoop();
    }
}

TEST_F(FormWindows, TheLogTemplateIsRegisteredOnceAndEachViewLogOpensAnotherDocument) {
    // Registers a second form module type in the same program, which must not add another log
    // template.
    app.add<formtest::FakeFormType>(app.script);
    int logTemplates = 0;
    CKwDocTemplate* log = nullptr;
    // The log template is recognised by tab 0; the templates of the test module belong to tab 5.
    for (CKwDocTemplate* docTemplate : app.GetDocTemplates())
        if (docTemplate->GetTabIndex() == 0) {
            ++logTemplates;
            log = docTemplate;
        }
    ASSERT_EQ(logTemplates, 1);
    EXPECT_EQ(log->GetModule(), 990);
    EXPECT_EQ(log->Items().front().strTitle, "操作日志查询");

    app.ExecuteCommand(res::kCmdViewLog);
    app.ExecuteCommand(res::kCmdViewLog);
    // A second call opens another document instead of activating the first.
    EXPECT_EQ(log->GetDocuments().size(), 2u);
    EXPECT_EQ(app.frame().MdiClient()->subWindowList().size(), 2);
}

TEST_F(FormWindows, ClosingTheWindowClosesTheDocumentUnlessItsQuestionIsCancelled) {
    // Set before the opening: it makes the document editable and lets it ask when it closes.
    app.script.asksToSave = true;
    ASSERT_NE(copies().OpenFormItem(copies().Items().front(), 1, true, false), nullptr);
    QMdiSubWindow* window = app.frame().ActiveChild();
    ASSERT_NE(window, nullptr);

    // The answer has to be queued before the close, which asks the question.
    prompt.queueAnswer(platform::Answer::Cancel);
    window->close();
    QApplication::processEvents();
    // The document clears its own prompt text, so this wording is the default question.
    EXPECT_EQ(prompt.lastText(), "当前文档已发生了变化，存盘吗？");
    EXPECT_EQ(app.frame().MdiClient()->subWindowList().size(), 1);
    // Cancel must keep both the window and its document, and the second close below asks again.
    EXPECT_EQ(app.script.alive, 1);

    // No closes the window without saving; the document goes with it once the loop has run.
    prompt.queueAnswer(platform::Answer::No);
    window->close();
    formtest::ReturnToLoop();
    EXPECT_TRUE(app.frame().MdiClient()->subWindowList().isEmpty());
    EXPECT_EQ(app.script.alive, 0);
}

// A command that closes a document and runs a modal dialog before control returns (to open again)
// spins a nested loop: the closed document must outlive its frame and view, which go only later.
TEST_F(FormWindows, AModalDialogRightAfterACloseLeavesTheDocumentToItsFrame) {
    ASSERT_NE(copies().OpenFormItem(copies().Items().front(), 1, true, false), nullptr);
    // Becomes null by itself when the window is deleted, so it can be tested safely after the
    // close.
    QPointer<QMdiSubWindow> closed = app.frame().ActiveChild();
    ASSERT_TRUE(closed);
    bool aliveWithFrame = false;
    CKwDoc* reopened = nullptr;
    QEventLoop loop;
    // Runs inside `loop`, so the dialog's loop is nested one level deeper. Qt holds back a
    // deferred deletion requested at the outer level until control returns there, and the closed
    // frame may therefore still exist during the dialog.
    QTimer::singleShot(0, &loop, [&] {
        app.ExecuteCommand(res::kCmdFileClose);
        QDialog dialog;
        // The dialog accepts itself after 30 ms, which gives the nested loop time to handle
        // pending events.
        QTimer::singleShot(30, &dialog, &QDialog::accept);
        dialog.exec();
        // Reads as "if the frame is still there, its document is too". It is evaluated before the
        // reopening, which would raise `alive` and hide a lost document.
        aliveWithFrame = !closed || app.script.alive == 1;
        reopened = copies().OpenFormItem(copies().Items().front(), 1, true, false);
        loop.quit();
    });
    loop.exec();
    formtest::ReturnToLoop();
    EXPECT_TRUE(aliveWithFrame) << "the document went while its frame was still there";
    ASSERT_NE(reopened, nullptr);
    EXPECT_FALSE(closed);
    // The one living document is the reopened one; the first has gone together with its frame.
    EXPECT_EQ(app.script.alive, 1);
    EXPECT_EQ(app.frame().MdiClient()->subWindowList().size(), 1);
    reopened->CloseDocument();
    formtest::ReturnToLoop();
    EXPECT_EQ(app.script.alive, 0);
}

// Other modules open a form by its key; the attached modules are noted until the template box
// opens something.
TEST_F(FormWindows, OpeningByKeyAndTheAttachedModules) {
    // Emptied first, so that the exact comparison below sees only what this test adds.
    app.AttachedModules().clear();
    // An unknown form number gives null and shows no message to the user.
    EXPECT_EQ(app.type->OpenForm(kModule, 99, {}), nullptr);
    EXPECT_TRUE(prompt.texts().empty());
    CKwDoc* doc = app.type->OpenFormWithArg(kModule, 1, "2006");
    ASSERT_NE(doc, nullptr);
    // The script does not handle arguments by default, so the parameter query with mode 1 follows
    // them.
    EXPECT_EQ(app.script.steps, (std::vector<std::string>{"attach", "args 1", "query 1", "load"}));
    // The module number is noted with a blank on each side.
    EXPECT_EQ(app.AttachedModules(), " 107 ");
    doc->CloseDocument();

    Select(kModule, 0);
    // Opening from the template box clears the noted modules, unlike opening by key.
    app.type->OpenDocument();
    EXPECT_EQ(app.AttachedModules(), "");
}

TEST_F(FormWindows, ViewModeIsStoredAndReadModuloFour) {
    CDaoDatabase* settings = app.GetSettingsDatabase();
    list().SetViewStyle(res::kViewSmallIcon);
    app.type->SaveTemplateWndStyle();
    CSysCsRow row;
    ASSERT_EQ(CSysCsRow(settings).Read(res::kCsTemplateBox, formtest::kTab, row), 1);
    EXPECT_EQ(row.CsVal, "2");

    // The stored text is read modulo 4: "7" gives 3, "4" gives 0 and "1" stays 1.
    for (const auto& [stored, mode] : {std::pair{"7", 3}, std::pair{"4", 0}, std::pair{"1", 1}}) {
        // Written directly to the settings, so that values outside 0 to 3 reach the reading code
        // as well.
        row.Set(res::kCsTemplateBox, formtest::kTab, "", stored);
        CSysCsRow(settings).Replace(row);
        app.type->LoadTemplateWndStyle();
        EXPECT_EQ(list().GetViewStyle(), mode) << stored;
    }
}

// A bar is merged by position: a plain first item goes, an already merged bar stays as it is.
TEST(FormMenus, MergeRemovesAPlainFirstItemAndLeavesAMergedBar) {
    // MergeMenus takes a QMenu, so no menu bar or main window is needed.
    QMenu plain;
    plain.addAction(QStringLiteral("空菜单"));
    CFormChildFrm::MergeMenus(plain);
    EXPECT_EQ(Titles(plain.actions()),
              QStringList({"文件(&F)", "编辑(&E)", "查看(&V)", "窗口(&W)", "帮助(&H)"}));

    QMenu merged;
    // The first item is now a submenu holding a command, not a plain action, so the merge must
    // neither remove it nor append the form menus.
    QMenu* system = merged.addMenu(QStringLiteral("系统(&X)"));
    SetCommandId(*system->addAction(QStringLiteral("操作环境注册...")), res::kCmdLogOn);
    CFormChildFrm::MergeMenus(merged);
    EXPECT_EQ(Titles(merged.actions()), QStringList({"系统(&X)"}));
}

// A frame whose tool bar cannot be made fails the whole opening.
class NoToolBarFrame : public CFormChildFrm {
  public:
    using CFormChildFrm::CFormChildFrm;
    // OnCreate reaches this override only because it is called after construction is complete.
    bool CreateToolBar() override { return false; }
};

class NoToolBarTemplate : public CKwDocTemplate {
  public:
    using CKwDocTemplate::CKwDocTemplate;
    // Creates the frame in two steps. When OnCreate fails, the frame is deleted here and the
    // template receives null, the case under test.
    CKwChildFrm* CreateNewFrame(CKwDoc* document, CKwChildFrm*) override {
        auto* frame = new NoToolBarFrame(GetResourceId(), document);
        if (frame->OnCreate()) return frame;
        delete frame;
        return nullptr;
    }
};

TEST_F(FormWindows, AFrameWithoutToolBarFailsTheOpening) {
    // A local template, not added to the program, which makes plain CKwDoc documents; the script
    // of the other tests plays no part.
    NoToolBarTemplate broken(res::kMenuOperationLog, CKwDocTemplate::MakeDocument<CKwDoc>(),
                             CKwDocTemplate::FrameKind::Form, {}, kModule, 0);
    broken.AddFormItem(0, "样表", "", 0, "0001", 130);
    EXPECT_EQ(broken.OpenFormItem(broken.Items().front(), 1, true, false), nullptr);
    EXPECT_EQ(prompt.lastText(), "建立空文档失败。");
    // The document made before the frame failed must not stay in the template's list.
    EXPECT_TRUE(broken.GetDocuments().empty());
}

}  // namespace
