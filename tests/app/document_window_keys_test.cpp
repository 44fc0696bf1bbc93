// Document windows of the running program as the keyboard meets them: once the last one has closed
// the main menu carries the module's 设置(&S) again and Alt+S opens it, and Ctrl+F4 closes the
// active window, maximised as every document window is.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <functional>
#include <string>

#include "app/zw_app.h"
#include "common/key_press.h"
#include "fixtures/ledger_year_test.h"
#include "fixtures/started_program.h"
#include "fixtures/stored_voucher.h"
#include "ledger/zw_data_type.h"
#include "platform/database.h"
#include "platform/scripted_prompt.h"
#include "reports/bb_data_type.h"
#include "shell/frame_fixture.h"
#include "shell/main_frame.h"
#include "shell/mdi_client.h"
#include "shell/template_box.h"
#include "ui/dialog_fixture.h"

namespace {

// The bookkeeper 102 logs on to a year file with a voucher of 一分厂's payables.
class StartedZwApp : public test::StartedProgram {
  public:
    void Seed(CDaoDatabase& db) override {
        test::AddAccount(db, {.code = "1001", .name = "库存现金"});
        test::AddAccount(db, {.code = "2202", .name = "应付账款", .op = "a", .dw = "1"});
        db.execute("Insert Into CKDW(KNO,Na,Path) Values('001','一分厂','')", platform::dbFailOnError);
        test::StoreVoucher(db, "20060110", "0001",
                           {test::VoucherLine("2202", 1, 100, 0, "付货款"),
                            test::VoucherLine("1001", -1, 100, 0, "付货款")});
    }
};

struct WindowKind;

struct Program : test::StartedProgramTest<StartedZwApp> {
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartedProgramTest::SetUp());
        // The user works on the 复式账 tab.
        app.GetMainFrame()->TemplateBox()->SelectModule(0);
        QApplication::processEvents();
    }

    CZwDataType& Ledger() { return static_cast<CZwDataType&>(*app.GetDataTypes().front()); }
    QMdiSubWindow* Active() { return Main().MdiClient()->currentSubWindow(); }

    QMenu* SetupMenu() {
        for (QAction* action : Main().menuBar()->actions())
            if (action->text() == QStringLiteral("设置(&S)")) return action->menu();
        return nullptr;
    }

    // Opens the window as the user does. A window that passed over the main window while it opened
    // (the please-wait window) gives the main window its focus back, as a window manager does.
    bool Open(const WindowKind& kind);

    // The key as the keyboard sends it, to whatever has the focus.
    void Press(int key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
        QWidget* target = QApplication::focusWidget();
        test::sendKey(target ? target : &Main(), key, modifiers, text);
        QApplication::processEvents();
    }
};

// The document windows a user opens first: a voucher, a new report and a project book.
struct WindowKind {
    const char* name;
    std::function<bool(StartedZwApp&)> open;
};

const WindowKind kWindows[] = {
    {"记账凭证",
     [](StartedZwApp& app) {
         return static_cast<CZwDataType&>(*app.GetDataTypes().front()).OpenFormWithArg(100, 0, "01_0001") !=
                nullptr;
     }},
    {"报表",
     [](StartedZwApp& app) {
         auto& reports = static_cast<CBbDataType&>(*app.GetDataTypes().at(1));
         return reports.OpenReportDocument({}, 1, -1, {}, false) != nullptr;
     }},
    {"项目、单位明细账",
     [](StartedZwApp& app) {
         return static_cast<CZwDataType&>(*app.GetDataTypes().front())
                    .OpenForm(260, 0, {"2202", "", "", "001"}) != nullptr;
     }},
};

bool Program::Open(const WindowKind& kind) {
    if (!kind.open(app)) return false;
    if (!QApplication::activeWindow()) Main().activateWindow();
    QApplication::processEvents();
    return QApplication::activeWindow() == &Main();
}

TEST_F(Program, TheSetUpMenuIsBackAndAltSOpensItOnceTheLastDocumentWindowHasClosed) {
    ASSERT_NE(SetupMenu(), nullptr);
    for (const WindowKind& kind : kWindows) {
        SCOPED_TRACE(kind.name);
        ASSERT_TRUE(Open(kind));
        QMdiSubWindow* window = Active();
        ASSERT_NE(window, nullptr);
        // The close button of the maximised window.
        ASSERT_TRUE(window->close());
        QApplication::processEvents();
        ASSERT_TRUE(Main().MdiClient()->subWindowList().isEmpty());

        QMenu* setup = SetupMenu();
        ASSERT_NE(setup, nullptr);
        EXPECT_EQ(Main().menuBar()->actions().indexOf(setup->menuAction()), 1);
        Press(Qt::Key_S, Qt::AltModifier, QStringLiteral("s"));
        EXPECT_TRUE(setup->isVisible());
        setup->hide();
        QApplication::processEvents();
    }
}

TEST_F(Program, CtrlF4ClosesTheActiveMaximisedDocumentWindow) {
    for (const WindowKind& kind : kWindows) {
        SCOPED_TRACE(kind.name);
        ASSERT_TRUE(Open(kind));
        QMdiSubWindow* window = Active();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isMaximized());
        Press(Qt::Key_F4, Qt::ControlModifier);
        EXPECT_TRUE(Main().MdiClient()->subWindowList().isEmpty());
        EXPECT_NE(SetupMenu(), nullptr);
    }
    EXPECT_TRUE(prompt.messages().empty());
}

}  // namespace
