// The administration tools reached through the program's command router: the system menu's data
// check, special print settings and SQL maintenance, and the ledger set-up's variable table.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPlainTextEdit>
#include <fstream>
#include <iterator>

#include "admin/data_check_dlg.h"
#include "admin/special_print_dlg.h"
#include "admin/sql_maintain_dlg.h"
#include "admin/var_table_dlg.h"
#include "app/zw_app.h"
#include "common/second_process_lock.h"
#include "core/var_table.h"
#include "fixtures/account_set.h"
#include "platform/gbk.h"
#include "platform/scripted_prompt.h"
#include "platform/sql_error.h"
#include "res/admin_ids.h"
#include "res/ledger_ids.h"
#include "res/menu_ids.h"
#include "shell/logon_fixture.h"
#include "ui/kw_edit.h"

namespace {

// The program's application with its module types, ready before the year file is built.
struct ProgramApp : CZwApp {
    ProgramApp() {
        SetProgramNames();
        RegisterModuleTypes();
    }
};

struct AdminTools : ::testing::Test {
    void SetUp() override {
        set.db().execute("Insert Into OPR(OPNO,NA,PSD) Values('103','会计','')", platform::dbFailOnError);
        for (const char* code : {"0003", "0005", "0123"})
            set.db().execute(std::string("Insert Into PWR(OPNO,PWR) Values('103','") + code + "')",
                             platform::dbFailOnError);
    }
    bool Enabled(int id) { return app.QueryCommand(id).IsEnabled(); }

    platform::ScopedScriptedPrompt prompt;
    ProgramApp app;
    test::AccountSet set{app};
};

TEST_F(AdminTools, TheItemsFollowTheOperatorsPermissions) {
    EXPECT_FALSE(Enabled(res::kCmdSqlMaintain));  // no year file open
    ASSERT_TRUE(set.logOn("103"));
    EXPECT_TRUE(Enabled(res::kCmdDataCheck));
    EXPECT_TRUE(Enabled(res::kCmdSpecialPrint));
    EXPECT_TRUE(Enabled(res::kCmdTemplateVariables));
    EXPECT_FALSE(Enabled(res::kCmdSqlMaintain));
    ASSERT_TRUE(set.logOn("101"));
    EXPECT_TRUE(Enabled(res::kCmdSqlMaintain));
}

TEST_F(AdminTools, TheSystemItemsOpenTheirDialogsOnTheYearFile) {
    ASSERT_TRUE(set.logOn("103"));
    logontest::AnswerWhenOpen<CDataCheckDlg>([](CDataCheckDlg& dialog) {
        EXPECT_EQ(dialog.MonthList().count(), 12);
        dialog.reject();
    });
    EXPECT_TRUE(app.ExecuteCommand(res::kCmdDataCheck));
    // No module type of the program offers print items.
    logontest::AnswerWhenOpen<CSpecialPrintDlg>([](CSpecialPrintDlg& dialog) {
        EXPECT_EQ(dialog.Items().count(), 0);
        EXPECT_EQ(dialog.CurrentItem(), -1);
        dialog.reject();
    });
    EXPECT_TRUE(app.ExecuteCommand(res::kCmdSpecialPrint));
}

// Another program holds the year file's write lock: a new topic of the data check is refused in the
// program's words and the dialog keeps what was typed.
TEST_F(AdminTools, ANewDataCheckTopicRefusedByAnotherProgramsLockIsToldInWords) {
    ASSERT_TRUE(set.logOn("103"));
    logontest::AnswerWhenOpen<CDataCheckDlg>([this](CDataCheckDlg& dialog) {
        test::SecondProcessLock lock(set.db().name());
        ASSERT_TRUE(lock.held());
        app.GetYearDatabase()->setBusyTimeout(0);  // the wait has run out at once
        logontest::AnswerWhenOpen<CDataCheckTopicDlg>([this](CDataCheckTopicDlg& topic) {
            topic.NumberEdit().setText("7");
            topic.TopicEdit().setText("资产负债平衡");
            topic.FormulaEdit().setText("1");
            topic.accept();
            EXPECT_EQ(prompt.lastText(), platform::kDataFileBusy);
            EXPECT_TRUE(topic.isVisible());
            EXPECT_EQ(topic.TopicEdit().text().toStdString(), "资产负债平衡");
            topic.reject();
        });
        dialog.List().NewItem();
        lock.release();
        app.GetYearDatabase()->setBusyTimeout(5000);
        dialog.reject();
    });
    EXPECT_TRUE(app.ExecuteCommand(res::kCmdDataCheck));
    EXPECT_EQ(GetSqlLong(&set.db(), "Select Count(*) From SysCsTab Where CsVal='1'"), 0);
}

TEST_F(AdminTools, SqlMaintenanceCommitsOnlyWhatTheAdministratorConfirms) {
    ASSERT_TRUE(set.logOn("101"));
    const long before = GetSqlLong(&set.db(), "Select Count(*) From KwVar");
    ASSERT_GT(before, 0);
    logontest::AnswerWhenOpen<CSqlMaintainDlg>([this](CSqlMaintainDlg& dialog) {
        dialog.TextEdit().setPlainText("Delete From KwVar");
        prompt.queueAnswer(platform::Answer::No);
        dialog.accept();
        EXPECT_TRUE(dialog.isVisible());  // running keeps the window open
        EXPECT_EQ(prompt.lastText(), "SQL语句处理完毕！提交吗？");
        dialog.TextEdit().setPlainText("Delete From KwVar Where nSoft=0");
        prompt.queueAnswer(platform::Answer::Yes);
        dialog.accept();
        dialog.reject();
    });
    EXPECT_TRUE(app.ExecuteCommand(res::kCmdSqlMaintain));
    EXPECT_EQ(GetSqlLong(&set.db(), "Select Count(*) From KwVar Where nSoft=0"), 0);
    EXPECT_GT(GetSqlLong(&set.db(), "Select Count(*) From KwVar"), 0);
}

// Statement files are 8-bit text like every other file the program exchanges.
TEST_F(AdminTools, SqlFilesAreReadAndWrittenInGb18030) {
    ASSERT_TRUE(set.logOn("101"));
    const std::string statement = "Update SYSTAB Set NA='华东公司'";
    const std::string in = set.folder() + "/读.sql";
    const std::string out = set.folder() + "/写.sql";
    {
        std::ofstream file(in, std::ios::binary);
        file << platform::toGb18030(statement);
    }
    logontest::AnswerWhenOpen<CSqlMaintainDlg>([&](CSqlMaintainDlg& dialog) {
        prompt.queuePath(in);
        dialog.OnCommand(res::kSqlLoad);
        EXPECT_EQ(dialog.TextEdit().toPlainText().toStdString(), statement);
        prompt.queuePath(out);
        dialog.OnCommand(res::kSqlSave);
        dialog.reject();
    });
    EXPECT_TRUE(app.ExecuteCommand(res::kCmdSqlMaintain));
    std::ifstream saved(out, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), platform::toGb18030(statement));
}

// A statement file can hold anything: a column whose type is hundreds of thousands of blanks is read
// and run like any other, and the width check of the column before it stays.
TEST_F(AdminTools, AStatementFileWithAColumnTypeOfBlanksRuns) {
    ASSERT_TRUE(set.logOn("101"));
    const std::string blanks(400000, ' ');
    const std::string in = set.folder() + "/备注表.sql";
    {
        std::ofstream file(in, std::ios::binary);
        file << platform::toGb18030("Create Table 备注表 (NA" + blanks + "Char(8), NB" + blanks + ")");
    }
    logontest::AnswerWhenOpen<CSqlMaintainDlg>([&](CSqlMaintainDlg& dialog) {
        prompt.queuePath(in);
        dialog.OnCommand(res::kSqlLoad);
        prompt.queueAnswer(platform::Answer::Yes);
        dialog.accept();
        EXPECT_EQ(prompt.lastText(), "SQL语句处理完毕！提交吗？");
        dialog.reject();
    });
    EXPECT_TRUE(app.ExecuteCommand(res::kCmdSqlMaintain));
    EXPECT_EQ(set.db().execute("Insert Into 备注表(NA,NB) Values('现金账户','任意长的备注文字')"), 1);
    EXPECT_EQ(set.db().execute("Insert Into 备注表(NA) Values('现金账户1')"), 0);  // nine bytes
}

TEST_F(AdminTools, TheTemplateVariablesAreEditedAndSavedFromTheSetUpMenu) {
    ASSERT_TRUE(set.logOn("103"));
    logontest::AnswerWhenOpen<CVarTableDlg>([](CVarTableDlg& dialog) {
        logontest::AnswerWhenOpen<CVarEditDlg>([](CVarEditDlg& edit) {
            edit.NameEdit().setText("#q");
            edit.ExpressionEdit().setPlainText("\"it's\"");
            edit.NoteEdit().setText("说明'一");
            edit.accept();
        });
        dialog.List().NewItem();
        dialog.accept();
    });
    EXPECT_TRUE(app.ExecuteCommand(res::kCmdTemplateVariables));
    CKwVarTable stored;
    stored.nSoft = 1;
    stored.Load(&set.db());
    const auto saved = stored.Find("#q");
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->m_strExp, "\"it's\"");
    EXPECT_EQ(saved->m_strNote, "说明'一");
    EXPECT_EQ(saved->m_nType, 100);
}

}  // namespace
