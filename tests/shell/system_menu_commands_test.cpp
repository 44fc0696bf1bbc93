// The system menu on the command route: which items the logged-on operator may use with or without a
// document window, and what the commands that only start something do.
#include <QMdiSubWindow>
#include <algorithm>
#include <set>

#include "platform/scripted_prompt.h"
#include "res/menu_ids.h"
#include "res/operator_ids.h"
#include "shell/frame_fixture.h"
#include "shell/mdi_client.h"
#include "shell/operator_dlg.h"
#include "shell/operator_lists.h"
#include "shell/password_dlg.h"
#include "ui/dialog_fixture.h"

namespace {

using Texts = std::vector<std::string>;

// The application supplies every administration dialog, answering each with a result the test sets.
class MenuApp : public shelltest::FrameApp {
  public:
    // Switched off, this makes the administration commands unavailable whatever the operator's
    // rights are.
    bool HasAdministrationDialog(int) const override { return suppliesTools; }
    int RunAdministrationDialog(int command) override {
        // Kept in order and with repeats, so a test can compare the whole sequence of dialogs run.
        toolsRun.push_back(command);
        return toolResult;
    }

    bool suppliesTools = true;
    int toolResult = 0;
    std::vector<int> toolsRun;
};

class SystemMenu : public ::testing::Test {
  protected:
    // A fatal failure here makes the framework skip the test body, so the tests can rely on a
    // started app.
    void SetUp() override { ASSERT_TRUE(app.Start()); }

    // Logs on an operator 103 who holds exactly the permission codes.
    void LogOnHolder(const Texts& codes) {
        CDaoDatabase& db = app.set->db();
        // Operator 103 is made anew on each call, so the permissions from an earlier case do not
        // add to those of the next.
        db.execute("DELETE FROM OPR WHERE OPNO='103'", platform::dbFailOnError);
        db.execute("DELETE FROM PWR WHERE OPNO='103'", platform::dbFailOnError);
        db.execute("INSERT INTO OPR(OPNO,NA,PSD) VALUES('103','赵六','')", platform::dbFailOnError);
        for (const std::string& code : codes)
            db.execute("INSERT INTO PWR(OPNO,PWR) VALUES('103','" + code + "')", platform::dbFailOnError);
        // The assertion returns from this helper only; the calling test records the failure but
        // goes on.
        ASSERT_TRUE(app.set->logOn("103"));
    }
    void OpenDocument(bool open) {
        if (!open) {
            app.frame().MdiClient()->closeAllSubWindows();
            return;
        }
        // The client area takes ownership of the window and its widget. Each call with true adds
        // one more document, and a call with false closes them all.
        QMdiSubWindow* document = app.frame().MdiClient()->addSubWindow(new QWidget);
        document->show();
        app.frame().MdiClient()->setActiveSubWindow(document);
    }

    // Members are destroyed in reverse order, so the app goes first, while its home folder and the
    // scripted prompt still exist.
    shelltest::TemporaryHome home;
    platform::ScopedScriptedPrompt prompt;
    MenuApp app;
};

struct Command {
    int id;
    const char* name;
};

// The commands whose state the permission test compares, each with the short name used in the
// expected sets. A command missing here is not checked there.
constexpr Command kRuled[] = {
    {res::kCmdLogOn, "log-on"},
    {res::kCmdOperators, "operators"},
    {res::kCmdCompactDataFile, "compact"},
    {res::kCmdExportInterface, "export"},
    {res::kCmdRestore, "restore"},
    {res::kCmdBackup, "backup"},
    {res::kCmdSqlMaintain, "sql"},
    {res::kCmdDataCheck, "check"},
    {res::kCmdSpecialPrint, "print"},
    {res::kCmdPassword, "password"},
    {res::kCmdAbout, "about"},
};

TEST_F(SystemMenu, EnablingFollowsTheOperatorHisPermissionsAndOpenDocuments) {
    struct Case {
        const char* label;
        const char* operatorCode;  // "103" holds `codes`
        Texts codes;
        bool document;
        std::set<std::string> enabled;
    };
    // Expected in every case, with or without a document; the helper below adds them to what a
    // case lists.
    const std::set<std::string> always{"password", "about"};
    auto with = [&](std::set<std::string> more) {
        more.insert(always.begin(), always.end());
        return more;
    };
    // An open document takes away log-on, backup and SQL even from the administrator. Code 0006
    // gives backup, 0007 SQL, 0003 or 0004 the data check and 0005 the special print. The
    // administrator has neither the data check nor the special print by his rank alone.
    const Case cases[] = {
        {"the administrator",
         "101",
         {},
         false,
         with({"log-on", "operators", "compact", "export", "restore", "backup", "sql"})},
        {"the administrator with a document",
         "101",
         {},
         true,
         with({"operators", "compact", "export", "restore"})},
        {"a holder of 0006 and 0007", "103", {"0006", "0007"}, false, with({"log-on", "backup", "sql"})},
        {"the same with a document", "103", {"0006", "0007"}, true, always},
        {"a holder of 0003", "103", {"0003"}, true, with({"check"})},
        {"a holder of 0004", "103", {"0004"}, false, with({"log-on", "check"})},
        {"a holder of 0005", "103", {"0005"}, false, with({"log-on", "print"})},
        {"a holder of 0001 only", "103", {"0001"}, false, with({"log-on"})},
    };
    // All cases run on one app, so each sets both the operator and the document state before it
    // asks.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Operator 101 comes with the year file and is not rebuilt; his case's codes are not used.
        if (std::string(c.operatorCode) == "101") {
            ASSERT_TRUE(app.set->logOn("101"));
        } else {
            LogOnHolder(c.codes);
        }
        OpenDocument(c.document);
        std::set<std::string> enabled;
        for (const Command& command : kRuled)
            if (app.QueryCommand(command.id).IsEnabled()) enabled.insert(command.name);
        // Whole sets are compared, so a command that is enabled by mistake fails the case just as
        // a missing one does.
        EXPECT_EQ(enabled, c.enabled);
    }
    OpenDocument(false);
}

TEST_F(SystemMenu, AdministrationCommandsWaitForTheirToolsEvenForTheAdministrator) {
    app.suppliesTools = false;
    for (int id : {res::kCmdNewYearFile, res::kCmdYearFileInfo, res::kCmdYearEndTransfer,
                   res::kCmdBusinessMonth, res::kCmdBackup, res::kCmdRestore, res::kCmdSqlMaintain}) {
        EXPECT_FALSE(app.QueryCommand(id).IsEnabled()) << id;
        // Executing is refused as well as querying, so a disabled command cannot reach a dialog by
        // another route; toolsRun stays empty.
        EXPECT_FALSE(app.ExecuteCommand(id)) << id;
    }
    EXPECT_TRUE(app.toolsRun.empty());
    // The operator list does not depend on the administration dialogs and stays available.
    EXPECT_TRUE(app.QueryCommand(res::kCmdOperators).IsEnabled());
}

TEST_F(SystemMenu, OnlyARestoreEndingWithOkIsFollowedByARelogOn) {
    // Starting the app has already logged on, so the test compares with this count and not with
    // zero.
    const std::size_t logOns = app.logOns.size();
    // The dialog runs either way, and its result decides what follows: 2 leaves the operator
    // logged on, 1 leads to a new log-on marked as a re-log-on.
    app.toolResult = 2;
    EXPECT_TRUE(app.ExecuteCommand(res::kCmdRestore));
    EXPECT_EQ(app.logOns.size(), logOns);
    app.toolResult = 1;
    EXPECT_TRUE(app.ExecuteCommand(res::kCmdRestore));
    ASSERT_EQ(app.logOns.size(), logOns + 1);
    EXPECT_TRUE(app.logOns.back());
    // The result is still 1 here, the value that made the restore log on again.
    app.ExecuteCommand(res::kCmdBackup);  // backup is only its dialog
    EXPECT_EQ(app.logOns.size(), logOns + 1);
    EXPECT_EQ(app.toolsRun, (std::vector<int>{res::kCmdRestore, res::kCmdRestore, res::kCmdBackup}));
}

TEST_F(SystemMenu, ViewLogAsksTheModuleTypesInOrderAndSaysNothingWhenNoneOpensIt) {
    // Counts how often it is asked and answers as the test sets it; false means it did not open
    // the log and the next module type is asked.
    struct LogModule : shelltest::TabModule {
        using TabModule::TabModule;
        bool OpenLog() override {
            ++asked;
            return opens;
        }
        bool opens = false;
        int asked = 0;
    };
    // Module types of their own, asked in list order after the frame's two.
    auto& first = app.add<LogModule>(5, "甲");
    auto& second = app.add<LogModule>(6, "乙");
    EXPECT_TRUE(app.ExecuteCommand(res::kCmdViewLog));
    // Both declined, so the search went through both, and still no message was shown.
    EXPECT_EQ(first.asked + second.asked, 2);
    EXPECT_TRUE(prompt.texts().empty());
    first.opens = true;
    app.ExecuteCommand(res::kCmdViewLog);
    // The first now opens the log on its second request, which ends the search: the second stays
    // at one.
    EXPECT_EQ(first.asked, 2);
    EXPECT_EQ(second.asked, 1);
}

TEST_F(SystemMenu, OperatorsAndPasswordOpenTheirDialogsOnTheOpenYearFile) {
    std::string seen;
    // The answer is set up before the command runs, because a modal dialog does not return until
    // it is closed.
    test::answerModal<COperatorDlg>([&](COperatorDlg& dialog) {
        seen += std::to_string(dialog.Operators().GetItemCount()) + " operators;";
        dialog.OnCommand(res::kOperatorsClose);
    });
    app.ExecuteCommand(res::kCmdOperators);
    test::answerModal<CPasswordDlg>([&](CPasswordDlg& dialog) {
        seen += " password stage " + std::to_string(dialog.Stage());
        dialog.reject();
    });
    app.ExecuteCommand(res::kCmdPassword);
    // The text is put together inside the two answers, so it is complete only if both dialogs
    // really opened, and in this order.
    EXPECT_EQ(seen, "2 operators; password stage 1");
}

}  // namespace
