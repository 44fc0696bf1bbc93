/*
 * Follows the ledger's set-up commands from their table to the dialogs they open. The permission
 * rule is first tested alone with code strings, then through QueryCommand and ExecuteCommand for
 * logged-on operators, and the main menu is compared with the command tables. ExecuteCommand does
 * not return while a modal dialog is open, so whatever closes the dialog must be arranged before
 * the call. Messages go to the scripted prompt, which is cleared between rounds so that each one
 * is judged by its own texts.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTimer>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/zw_setup_commands.h"
#include "common/second_process_lock.h"
#include "fixtures/account_set.h"
#include "fixtures/entry_types.h"
#include "fixtures/ledger_year_test.h"
#include "fixtures/program_test.h"
#include "fixtures/stored_voucher.h"
#include "ledger/account_subject_dlg.h"
#include "ledger/currency_dlg.h"
#include "ledger/entry_template_dlg.h"
#include "ledger/entry_type.h"
#include "ledger/entry_type_dlg.h"
#include "ledger/month_closing_dlg.h"
#include "ledger/voucher_class_dlg.h"
#include "platform/scripted_prompt.h"
#include "platform/sql_read_error.h"
#include "res/ledger_ids.h"
#include "res/ledger_setup_dlg_ids.h"
#include "shell/logon_fixture.h"
#include "shell/main_frame.h"
#include "shell/menu_builder.h"
#include "shell/template_box.h"
#include "ui/dialog_fixture.h"

namespace {

// Looks the command up in LedgerSetupCommands() only, so the id must be one of that table's; a
// command found only in ProjectSetupCommands() does not belong here.
const LedgerSetupCommand& CommandOf(int id) {
    const auto commands = LedgerSetupCommands();
    const auto found = std::ranges::find(commands, id, &LedgerSetupCommand::id);
    EXPECT_NE(found, commands.end()) << id;
    return *found;
}

TEST(ZwSetupCommands, PermissionsAndOpenDocumentsDecideTheItems) {
    struct Case {
        int id;
        const char* codes;
        bool documentOpen;
        bool allowed;
    };
    // Rows for the same command differ in one condition to show which one decides. Voucher classes
    // are refused with 0112 but allowed with 0120; generator sources are allowed with 0126 until a
    // document is open. Closing the month and selecting the generator stay allowed with a document
    // open, so that restriction belongs to the single command, not to the whole table.
    const Case cases[] = {
        {res::kCmdAccounts, "", false, true},
        {res::kCmdOpeningBalances, "0112 ", false, true},
        {res::kCmdVoucherClasses, "0112 ", false, false},
        {res::kCmdVoucherClasses, "0120 ", false, true},
        {res::kCmdCurrencies, "0002 ", false, true},
        {res::kCmdEntryTypes, "0132 ", false, true},
        {res::kCmdTemplateVariables, "0121 ", false, false},
        {res::kCmdCloseMonth, "0119 ", true, true},
        {res::kCmdGeneratorSources, "0126 ", false, true},
        {res::kCmdGeneratorSources, "0126 ", true, false},
        {res::kCmdGeneratorLinks, "0127 ", true, false},
        {res::kCmdSelectGenerator, "0128 ", true, true},
        {res::kCmdDepreciationVoucher, "0131 ", false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSetupCommandAllowed(CommandOf(c.id), c.codes, c.documentOpen), c.allowed)
            << c.id << " " << c.codes << (c.documentOpen ? " with a document" : "");
}

TEST(ZwSetupCommands, TheItemsWithDialogsOpenThemForOperatorsWhoMay) {
    platform::ScopedScriptedPrompt prompt;
    test::ProgramApp app;
    test::AccountSet set(app);
    // Operator 103 gets the single permission 0112, and both rows are stored before the log-on
    // below. That is enough for the opening balances but not for voucher classes or month closing;
    // the accounts item is enabled as well, since it needs no code.
    set.db().execute("Insert Into OPR(OPNO,NA,PSD) Values('103','出纳','')", platform::dbFailOnError);
    set.db().execute("Insert Into PWR(OPNO,PWR) Values('103','0112')", platform::dbFailOnError);

    EXPECT_FALSE(app.QueryCommand(res::kCmdAccounts).IsEnabled());  // no year file open
    ASSERT_TRUE(set.logOn("103"));
    EXPECT_TRUE(app.QueryCommand(res::kCmdAccounts).IsEnabled());
    EXPECT_FALSE(app.QueryCommand(res::kCmdCloseMonth).IsEnabled());
    EXPECT_FALSE(app.QueryCommand(res::kCmdVoucherClasses).IsEnabled());
    // The account dialog in its opening use.
    EXPECT_TRUE(app.QueryCommand(res::kCmdOpeningBalances).IsEnabled());
    // One dialog class serves both the accounts and the opening-balances command, so the window
    // title is what proves that the command chose the right use.
    test::answerModalWhenIdle<CZwSubtDlg>([](CZwSubtDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "设置修改账户、调整年初账户余额");
        dialog.reject();
    });
    EXPECT_TRUE(app.ExecuteCommand(res::kCmdOpeningBalances));

    // A second log-on on the same program changes the operator, and the item states must follow:
    // month closing, refused to 103, is now enabled.
    ASSERT_TRUE(set.logOn("102"));
    EXPECT_TRUE(app.QueryCommand(res::kCmdCloseMonth).IsEnabled());
    test::answerModalWhenIdle<CZwSubtDlg>([](CZwSubtDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "设置或修改账户");
        dialog.reject();
    });
    EXPECT_TRUE(app.ExecuteCommand(res::kCmdAccounts));
    logontest::AnswerWhenOpen<CZwCerClsDlg>([](CZwCerClsDlg& dialog) { dialog.reject(); });
    EXPECT_TRUE(app.ExecuteCommand(res::kCmdVoucherClasses));
    logontest::AnswerWhenOpen<CZwCloseMonthDlg>([](CZwCloseMonthDlg& dialog) { dialog.reject(); });
    EXPECT_TRUE(app.ExecuteCommand(res::kCmdCloseMonth));
    logontest::AnswerWhenOpen<CZwCurrencyDlg>([](CZwCurrencyDlg& dialog) { dialog.reject(); });
    EXPECT_TRUE(app.ExecuteCommand(res::kCmdCurrencies));
    logontest::AnswerWhenOpen<CEntryTypeDlg>([](CEntryTypeDlg& dialog) { dialog.reject(); });
    EXPECT_TRUE(app.ExecuteCommand(res::kCmdEntryTypes));
    // The set-up command must open the template dialog with UseMode() off; the check runs inside
    // the handler because the dialog exists only while ExecuteCommand is running.
    logontest::AnswerWhenOpen<CZwTemplateDlg>([](CZwTemplateDlg& dialog) {
        EXPECT_FALSE(dialog.UseMode());
        dialog.reject();
    });
    EXPECT_TRUE(app.ExecuteCommand(res::kCmdEntryTemplates));
}

// Another program holds the year file for itself (an exclusive lock): a set-up dialog opened then
// tells that the data could not be read, never that a change was undone, nor a statement.
TEST(ZwSetupCommands, SetUpDialogsOpenedWhileAnotherProgramHoldsTheFileSayItCouldNotBeRead) {
    platform::ScopedScriptedPrompt prompt;
    test::ProgramApp app;
    test::AccountSet set(app);
    ASSERT_TRUE(set.logOn("102"));
    // Whatever window opens is closed again at once; the messages are what the test reads.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    // A zero interval makes the timer fire on every pass of the event loop, including the nested
    // loop of a modal dialog. Without it ExecuteCommand would wait for a user and the test would
    // hang.
    closer.start(0);
    for (const int id :
         {res::kCmdAccounts, res::kCmdOpeningBalances, res::kCmdVoucherClasses, res::kCmdCurrencies,
          res::kCmdEntryTypes, res::kCmdEntryTemplates, res::kCmdCloseMonth}) {
        SCOPED_TRACE(id);
        prompt.clear();
        {
            // The inner block limits the lock to the one command: it is released before the
            // timeout is restored and before the next command takes its own lock.
            test::SecondProcessLock lock(set.db().name(), test::LockKind::Exclusive);
            ASSERT_TRUE(lock.held());
            app.GetYearDatabase()->setBusyTimeout(0);  // the wait has run out at once
            app.ExecuteCommand(id);
        }
        app.GetYearDatabase()->setBusyTimeout(5000);
        // The loop below would pass without checking anything if there were no messages, so at
        // least one is required first. A dialog may report more than once, but each text must be
        // the same unreadable-file sentence with the file's name.
        ASSERT_FALSE(prompt.texts().empty());
        for (const std::string& text : prompt.texts())
            EXPECT_EQ(text, std::string(platform::kDataFileUnreadable) + "\n文件：" + set.db().name());
    }
}

TEST(ZwSetupCommands, TheLedgersTabBringsItsSetUpMenuIntoTheMainMenu) {
    test::ProgramApp app;
    CKwMainFrm frame(app);
    ASSERT_TRUE(frame.LoadFrame());
    // The set-up menu depends on the selected module, so the ledger's tab has to be chosen before
    // the menu bar is read.
    frame.TemplateBox()->SelectModule(0);
    EXPECT_EQ(frame.TemplateBox()->TabControl()->tabText(0), QStringLiteral("复式账"));
    QStringList titles;
    QMenu* setup = nullptr;
    for (QAction* action : frame.menuBar()->actions()) {
        titles << action->text();
        if (action->text() == QStringLiteral("设置(&S)")) setup = action->menu();
    }
    EXPECT_EQ(titles, (QStringList{"文件(&F)", "设置(&S)", "系统(&X)", "查看(&V)", "帮助(&H)"}));
    ASSERT_TRUE(setup);
    // Every command once, its sub-menus included; the currency, template and generator items in the
    // sub-menus of their own.
    std::vector<int> ids;
    std::map<QString, std::vector<int>> subMenus;
    for (QAction* action : setup->actions()) {
        if (QMenu* sub = action->menu()) {
            // A negative id means the action carries no command, and it is skipped here and in the
            // branch below. Only one level of sub-menus is walked, so a command nested deeper
            // would be counted as absent.
            for (QAction* item : sub->actions())
                if (const int id = CommandIdOf(item); id >= 0) {
                    ids.push_back(id);
                    subMenus[action->text()].push_back(id);
                }
        } else if (const int id = CommandIdOf(action); id >= 0) {
            ids.push_back(id);
        }
    }
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.front(), res::kCmdAccounts);
    // The count must be exactly 1: a command left out of the menu gives 0, and one placed both at
    // the top and in a sub-menu gives 2. Ids that stand in the menu but in neither table are not
    // noticed here.
    for (const auto& table : {LedgerSetupCommands(), ProjectSetupCommands()})
        for (const LedgerSetupCommand& command : table)
            EXPECT_EQ(std::ranges::count(ids, command.id), 1) << command.id;
    // Indexing the map with a title that is not there yields an empty list, so a missing or
    // renamed sub-menu fails the comparison. The order of the items counts too.
    EXPECT_EQ(subMenus[QStringLiteral("外币核算")], std::vector<int>{res::kCmdCurrencies});
    EXPECT_EQ(subMenus[QStringLiteral("分录模板")],
              (std::vector<int>{res::kCmdEntryTemplates, res::kCmdTemplateVariables}));
    EXPECT_EQ(
        subMenus[QStringLiteral("凭证生成器")],
        (std::vector<int>{res::kCmdGeneratorSources, res::kCmdGeneratorLinks, res::kCmdSelectGenerator}));
}

// 检测凭证 in the entry-type dialog reads the stored vouchers month by month through the voucher store
// the application installs.
TEST(ZwSetupCommands, TheEntryTypeDialogChecksTheStoredVouchers) {
    platform::ScopedScriptedPrompt prompt;
    test::TestDialogHost host;
    test::ProgramApp app;
    test::AccountSet set(app);
    ASSERT_TRUE(set.logOn("102"));
    CDaoDatabase& db = set.db();
    // The usage decides the outcome. Type 0001 forbids the pair 1001 and 1002, which both March
    // vouchers below carry; type 0002 covers 1002 and 2001, the pair of the January voucher, and
    // does not forbid it.
    ASSERT_TRUE(test::insertEntryType(db, "0001", "禁止提现", "1001", "1002", CEntryType::usageForbidden,
                                      CEntryType::usageUnspecified));
    ASSERT_TRUE(test::insertEntryType(db, "0002", "借款", "1002", "2001", CEntryType::usageFetchable,
                                      CEntryType::usageUnspecified));
    // Stores a balanced voucher of two lines of 50, dated the 10th of the month: month "03" gives
    // 20060310. The month and number return in the message as 03_0001.
    const auto voucher = [&](const char* month, const char* number, const char* debit, const char* credit) {
        test::StoreVoucher(
            db, std::string("2006") + month + "10", number,
            {test::VoucherLine(debit, 1, 50, 0, ""), test::VoucherLine(credit, -1, 50, 0, "")});
    };
    voucher("01", "0001", "1002", "2001");
    voucher("03", "0001", "1001", "1002");
    voucher("03", "0002", "1001", "1002");

    CEntryTypeDlg dialog(&db);
    dialog.show();
    CEntryTypeList& list = dialog.List();
    EXPECT_FALSE(list.IsCommandEnabled(res::kCmdCheckVouchers));  // nothing selected
    const std::string broken = "不符合：\n(0001)禁止提现\n对分录的限制！\n\t继续检测吗？";
    struct Case {
        const char* name;
        std::vector<int> rows;
        std::vector<platform::Answer> answers;
        std::vector<std::string> texts;
    };
    // With row 1 alone the forbidden type is not applied, so the March vouchers pass. With both
    // rows each March voucher raises a question: Yes twice leads to the closing verdict, while No
    // ends the check at once, without a verdict.
    const Case cases[] = {
        {"the allowed type only", {1}, {}, {"检测完毕，结果正确！"}},
        {"going on after each broken voucher",
         {0, 1},
         {platform::Answer::Yes, platform::Answer::Yes},
         {"凭证03_0001" + broken, "凭证03_0002" + broken, "检测完毕，结果不正确！"}},
        {"stopping at the first", {0, 1}, {platform::Answer::No}, {"凭证03_0001" + broken}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.clear();
        // The dialog is reused for all cases, so the previous selection must go first. The answers
        // are queued before the command because it asks its questions while it runs.
        list.ClearSelection();
        for (int row : c.rows)
            list.SetItemSelected(row, true);
        for (platform::Answer answer : c.answers)
            prompt.queueAnswer(answer);
        ASSERT_TRUE(list.IsCommandEnabled(res::kCmdCheckVouchers));
        EXPECT_TRUE(list.SendCommand(res::kCmdCheckVouchers));
        EXPECT_EQ(prompt.texts(), c.texts);
    }
}

TEST(ZwSetupCommands, ReportOutProposesTheUnitAndTheMonth) {
    // The month is padded to two digits, so 5 becomes 05 while 12 stays as it is.
    EXPECT_EQ(ReportOutFileName("一分厂", 5), "一分厂_05.ckbb");
    EXPECT_EQ(ReportOutFileName("总部", 12), "总部_12.ckbb");
}

}  // namespace
