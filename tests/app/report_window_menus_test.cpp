// The menus of the running program around a report window: clicking the template box's tabs while
// the window is open leaves its menu bar whole (its 编辑 menu holds 增加行、栏 and 删除行、栏), and
// once it has closed the main menu's 设置 still follows the tab.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>

#include "app/zw_app.h"
#include "common/mouse_click.h"
#include "fixtures/started_program.h"
#include "platform/scripted_prompt.h"
#include "reports/bb_data_type.h"
#include "res/bar_ids.h"
#include "res/report_ids.h"
#include "shell/frame_fixture.h"
#include "shell/main_frame.h"
#include "shell/mdi_client.h"
#include "shell/menu_builder.h"
#include "shell/template_box.h"
#include "ui/dialog_fixture.h"

namespace {

struct ReportWindowMenus : test::StartedProgramTest<> {
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartedProgramTest::SetUp());
        Box().SelectModule(0);
        QApplication::processEvents();
    }

    CKwTemplateBox& Box() { return *Main().TemplateBox(); }

    QStringList Titles() {
        QStringList titles;
        for (QAction* menu : Main().menuBar()->actions())
            titles << menu->text();
        return titles;
    }
    QMenu* TopMenu(const QString& title) {
        for (QAction* menu : Main().menuBar()->actions())
            if (menu->text() == title) return menu->menu();
        return nullptr;
    }
    static bool HasItem(const QMenu* menu, int id) {
        if (!menu) return false;
        for (QAction* action : menu->actions())
            if (CommandIdOf(action) == id) return true;
        return false;
    }

    // A mouse click on the tab, as the user gives it.
    void ClickTab(int index) {
        QTabBar* tabs = Box().TabControl();
        test::click(tabs, tabs->tabRect(index).center());
        QApplication::processEvents();
    }
    // Alt+2: the main window's accelerator for the template box.
    void TriggerAltTwo() {
        for (QAction* action : Main().actions())
            if (action->shortcut() == QKeySequence(QStringLiteral("Alt+2"))) return action->trigger();
        ADD_FAILURE() << "no Alt+2";
    }
    // The main menu with no document window: the frame's own menus, the tab's set-up menu second.
    QStringList FrameMenusFor(int tab, const QStringList& own) {
        QStringList titles = own;
        if (app.GetDataTypes().at(static_cast<std::size_t>(tab))->GetModuleMenu())
            titles.insert(1, QStringLiteral("设置(&S)"));
        return titles;
    }
};

TEST_F(ReportWindowMenus, TabClicksKeepTheReportMenusAndTheSetUpMenuStillFollowsTheTab) {
    const int tabs = Box().TabControl()->count();
    ASSERT_GE(tabs, 2);
    QStringList own = Titles();
    ASSERT_EQ(own.value(1), QStringLiteral("设置(&S)")) << "the 复式账 tab has its set-up menu";
    own.removeAt(1);

    auto& reports = static_cast<CBbDataType&>(*app.GetDataTypes().at(1));
    ASSERT_NE(reports.OpenReportDocument({}, 1, -1, {}, false), nullptr);
    QApplication::processEvents();
    const QStringList reportMenus = Titles();
    ASSERT_TRUE(reportMenus.contains(QStringLiteral("编辑(&E)"))) << reportMenus.join(' ').toStdString();
    EXPECT_FALSE(reportMenus.contains(QStringLiteral("设置(&S)")));

    if (!Main().IsBarVisible(res::kBarTemplateBox)) TriggerAltTwo();
    ASSERT_TRUE(Main().IsBarVisible(res::kBarTemplateBox));
    for (const int tab : {0, 1, 0}) {
        SCOPED_TRACE(tab);
        ClickTab(tab);
        ASSERT_EQ(Box().CurrentTab(), tab);
        EXPECT_EQ(Titles(), reportMenus);
        QMenu* edit = TopMenu(QStringLiteral("编辑(&E)"));
        EXPECT_TRUE(HasItem(edit, res::kCmdInsertRowsCols));
        EXPECT_TRUE(HasItem(edit, res::kCmdDeleteRowsCols));
    }

    // The window closes on the 复式账 tab: the frame's own menus with that tab's 设置, once.
    QMdiSubWindow* window = Main().MdiClient()->currentSubWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->close());
    QApplication::processEvents();
    ASSERT_TRUE(Main().MdiClient()->subWindowList().isEmpty());
    EXPECT_EQ(Titles(), FrameMenusFor(0, own));
    EXPECT_EQ(TopMenu(QStringLiteral("设置(&S)")), app.GetDataTypes().front()->GetModuleMenu());
    for (int tab = 1; tab < tabs; ++tab) {
        SCOPED_TRACE(tab);
        ClickTab(tab);
        EXPECT_EQ(Titles(), FrameMenusFor(tab, own));
    }
    ClickTab(0);
    EXPECT_EQ(Titles(), FrameMenusFor(0, own));
    EXPECT_EQ(TopMenu(QStringLiteral("设置(&S)")), app.GetDataTypes().front()->GetModuleMenu());
}

// A new report saved as (1)费用简表 renames its window, and the main title names it so (in brackets, as
// for every maximised document window), with nothing
// of its old name "新报表" left beside it.
TEST_F(ReportWindowMenus, TheMainTitleFollowsTheReportWindowRenamedByItsSave) {
    const QString frameTitle = Main().windowTitle();
    auto& reports = static_cast<CBbDataType&>(*app.GetDataTypes().at(1));
    ASSERT_NE(reports.OpenReportDocument({}, 1, -1, {}, false), nullptr);
    QApplication::processEvents();
    QMdiSubWindow* window = Main().MdiClient()->currentSubWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isMaximized());
    EXPECT_EQ(Main().windowTitle().toStdString(),
              (frameTitle + QStringLiteral(" - [") + window->windowTitle() + "]").toStdString());
    window->setWindowTitle(QStringLiteral("(1)费用简表"));  // as the save names it
    QApplication::processEvents();
    EXPECT_EQ(Main().windowTitle().toStdString(),
              (frameTitle + QStringLiteral(" - [(1)费用简表]")).toStdString());
}

}  // namespace
